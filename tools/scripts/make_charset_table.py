#!/usr/bin/env python3
"""Writes a double-byte character set's table for core/charset_tables.cpp: every code glibc's iconv
names a character, in code order, with its code point, one "{0xB0A1, 0x554A}," a line.

    tools/scripts/make_charset_table.py GB2312 A1-FE A1-FE > core/gb2312_codes.inc
    tools/scripts/make_charset_table.py GBK 81-FE 40-7E,80-FE > core/gbk_codes.inc
    tools/scripts/make_charset_table.py BIG5 A1-F9 40-7E,A1-FE > core/big5_codes.inc
    tools/scripts/make_charset_table.py EUC-KR A1-FE A1-FE > core/ksc5601_codes.inc
    tools/scripts/make_charset_table.py EUC-JP A1-FE A1-FE > core/jis0208_codes.inc

EUC-JP's two-byte codes are JIS X 0208's, each byte with its high bit set (its kana and JIS X 0212
take other lengths); the fonts number them without it (0x2121), which the programs take off.

A code iconv gives a private-use character for is left out: that is no character people have a
glyph for, and code page 936 fills the same codes with private-use characters of its own.

The programs read the table rather than iconv, so that they read the same characters on every
platform (Windows has no glibc iconv); tests compare it with iconv again.
"""

import ctypes
import ctypes.util
import sys

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.iconv_open.restype = ctypes.c_void_p
_libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
_libc.iconv.restype = ctypes.c_size_t
_libc.iconv.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t),
                        ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)]
_libc.iconv_close.argtypes = [ctypes.c_void_p]


def code_point(handle, code):
    """The one code point iconv decodes the two bytes `code` to, or None."""
    source = ctypes.create_string_buffer(code, 2)
    target = ctypes.create_string_buffer(16)
    in_ptr = ctypes.c_char_p(ctypes.addressof(source))
    out_ptr = ctypes.c_char_p(ctypes.addressof(target))
    in_left = ctypes.c_size_t(2)
    out_left = ctypes.c_size_t(16)
    _libc.iconv(handle, None, None, None, None)  # a fresh shift state for every code
    if _libc.iconv(handle, ctypes.byref(in_ptr), ctypes.byref(in_left), ctypes.byref(out_ptr),
                   ctypes.byref(out_left)) == ctypes.c_size_t(-1).value or in_left.value != 0:
        return None
    if 16 - out_left.value != 4:
        return None
    return int.from_bytes(target.raw[:4], "little")


def byte_range(text):
    """The bytes of "A1-FE", or of several such ranges joined by commas, in order."""
    values = []
    for part in text.split(","):
        first, last = part.split("-")
        values.extend(range(int(first, 16), int(last, 16) + 1))
    return values


def is_private_use(point):
    return 0xE000 <= point <= 0xF8FF or point >= 0xF0000


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    charset, leads, trails = sys.argv[1], byte_range(sys.argv[2]), byte_range(sys.argv[3])
    handle = _libc.iconv_open(b"UTF-32LE", charset.encode())
    if handle is None or handle == ctypes.c_void_p(-1).value:
        sys.exit(f"iconv does not know {charset}")
    print(f"// {charset}: every code glibc's iconv names a character, and its code point.")
    print(f"// Written by tools/scripts/make_charset_table.py {' '.join(sys.argv[1:])}; do not edit.")
    for lead in leads:
        for trail in trails:
            point = code_point(handle, bytes([lead, trail]))
            if point is not None and not is_private_use(point):
                print(f"{{0x{lead:02X}{trail:02X}, 0x{point:04X}}},")
    _libc.iconv_close(handle)


if __name__ == "__main__":
    main()
