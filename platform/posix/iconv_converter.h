#pragma once
// glibc's iconv, for the programs that convert text on POSIX systems: one descriptor kept for many
// short conversions, since opening one loads a gconv module. Header only, so that the tools built
// for the build machine need no library for it.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One iconv descriptor from charset `from` to charset `to` (iconv's names), closed with the
// object. A charset iconv does not know leaves it unopened, and every conversion fails.
class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~IconvConverter() {
        if (isOpen()) iconv_close(handle_);
    }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    // False when iconv did not know one of the charsets.
    bool isOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // All of `input`, converted and any shift state closed; nothing when any part of it cannot be
    // converted (or the converter is not open).
    std::optional<std::string> convertWhole(std::string_view input) {
        if (!isOpen()) return std::nullopt;
        startOver();
        std::string output;
        char* in = inputPointer(input);
        std::size_t inLeft = input.size();
        // A call without input, once the input is used up, closes the shift state.
        for (bool closed = false; !closed;) {
            char buffer[64];
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const bool closing = inLeft == 0;
            const std::size_t result = closing ? iconv(handle_, nullptr, nullptr, &out, &outLeft)
                                               : iconv(handle_, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result == static_cast<std::size_t>(-1) && error != E2BIG) return std::nullopt;
            closed = closing && result != static_cast<std::size_t>(-1);
        }
        return output;
    }

    // `input` converted as far as iconv can: each byte where decoding stops (an invalid or
    // incomplete sequence) is kept as it is, and decoding goes on after it. Needs an open converter.
    std::string convertKeepingBadBytes(std::string_view input) {
        startOver();
        std::string output;
        char* in = inputPointer(input);
        std::size_t inLeft = input.size();
        while (inLeft > 0) {
            char buffer[256];
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t converted = iconv(handle_, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            output.append(buffer, sizeof buffer - outLeft);
            if (converted != static_cast<std::size_t>(-1) || error == E2BIG) continue;
            output += *in;
            ++in;
            --inLeft;
            startOver();
        }
        char buffer[64];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        iconv(handle_, nullptr, nullptr, &out, &outLeft);
        output.append(buffer, sizeof buffer - outLeft);
        return output;
    }

private:
    // Forgets the shift state a previous conversion may have left.
    void startOver() { iconv(handle_, nullptr, nullptr, nullptr, nullptr); }

    // iconv's interface takes a non-const input pointer but does not write through it.
    static char* inputPointer(std::string_view input) { return const_cast<char*>(input.data()); }

    iconv_t handle_;
};

// The one code point that UTF-32LE `bytes` hold; nothing when they hold none or more than one.
inline std::optional<char32_t> onlyCodePoint(std::string_view bytes) {
    if (bytes.size() != 4) return std::nullopt;
    const auto byte = [&bytes](std::size_t i) { return static_cast<char32_t>(static_cast<std::uint8_t>(bytes[i])); };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}
