/* Looks each code of its arguments (hex) up in the font karunel-export --lookup -f c made and
 * prints "CODE BYTES" (both in hex), or "CODE -" when font_glyph finds no glyph. */
#include <stdio.h>
#include <stdlib.h>

#include "font.h"

int main(int argc, char **argv)
{
    int i;
    for (i = 1; i < argc; ++i) {
        unsigned int code = (unsigned int)strtoul(argv[i], NULL, 16);
        unsigned int bytes = code < 0x80 ? FONT_ASCII_BYTES : FONT_HANZI_BYTES;
        const unsigned char *glyph = font_glyph(code);
        unsigned int b;
        printf("%04X ", code);
        if (glyph == NULL) {
            printf("-");
        }
        for (b = 0; glyph != NULL && b < bytes; ++b) {
            printf("%02X", glyph[b]);
        }
        printf("\n");
    }
    return 0;
}
