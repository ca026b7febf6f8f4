#pragma once

#include <cstddef>

// Byte tests of the wire texts the grid sorts and searches without
// decoding them: the server sends UTF-8, whose ASCII bytes mean themselves.
namespace tvx {

inline bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

inline bool IsAsciiOnly(const char* s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace tvx
