#pragma once
// Text between Qt's Unicode and the GB2312 (code page 936) bytes the viewer works in, converted as
// a code-page-936 edit control on a Chinese Windows converts it, through glibc's iconv "CP936".

#include <QString>
#include <string>
#include <string_view>

// The Unicode text a code-page-936 control shows for `bytes`. A lead byte (0x81-0xFE) that has no
// valid trail byte becomes one "?" and takes the byte after it along; a well-formed pair that the
// code page leaves unassigned becomes a private-use character that gives the same pair back.
QString unicodeFromCodePage936(std::string_view bytes);

// The code-page-936 bytes a control gives back for `text`; a character the code page cannot hold
// becomes "?". The codes with two forms (core/gb2312_forms.h) are given for either form.
std::string codePage936FromUnicode(const QString& text);
