// Prints the character Windows' code page 936 gives for every two-byte code in rows and cells
// A1-FE, one line each: "B0A1 554A", or "B0A1 -" when it gives none. Run under Wine, its output
// is set against glibc's GB2312 by gb2312_forms_check.

#include <windows.h>

#include <cstdio>

int main() {
    for (int row = 0xA1; row <= 0xFE; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            const char code[2] = {static_cast<char>(row), static_cast<char>(cell)};
            wchar_t wide[4] = {};
            const int length = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, code, 2, wide, 4);
            if (length == 1)
                std::printf("%02X%02X %04X\n", row, cell, static_cast<unsigned>(wide[0]));
            else
                std::printf("%02X%02X -\n", row, cell);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
