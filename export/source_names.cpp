/*
 * Turns names a user gives into scan settings. A charset name, compared in upper case with '-' and
 * '_' dropped, picks UTF-8 or GB18030. A file's last extension picks its dialect and whether it is
 * scanned by default. nameMatches tests a file name against a pattern with '*', '?' and bracket
 * classes.
 */
#include "export/source_names.h"

#include <algorithm>
#include <string>

#include "core/ascii_case.h"

namespace {

std::string upperWithoutDashes(std::string_view name) {
    std::string result;
    for (char c : name) {
        if (c == '-' || c == '_') continue;
        result += asciiUpper(c);
    }
    return result;
}

}  // namespace

std::optional<SourceCharset> sourceCharsetFromName(std::string_view name) {
    const std::string plain = upperWithoutDashes(name);
    // So "utf-8", "UTF_8" and "Utf8" all give UTF-8.
    if (plain == "UTF8") return SourceCharset::Utf8;
    if (plain == "GB18030" || plain == "GBK" || plain == "GB2312" || plain == "CP936" || plain == "EUCCN")
        return SourceCharset::Gb18030;
    return std::nullopt;
}

SourceDialect dialectOfFileName(std::string_view fileName) {
    // Only the text after the last dot counts, so "a.tar.c" is looked up as "c". A name with no
    // dot is Plain.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return SourceDialect::Plain;
    const std::string_view ending = fileName.substr(dot + 1);
    for (const SourceEnding& known : kSourceEndings)
        if (equalNoCase(ending, known.ending)) return known.dialect;
    return SourceDialect::Plain;
}

bool isDefaultSourceName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view ending = fileName.substr(dot + 1);
    return std::any_of(kSourceEndings.begin(), kSourceEndings.end(),
                       [&](const SourceEnding& known) { return known.byDefault && equalNoCase(ending, known.ending); });
}

bool nameMatches(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    // On a mismatch the loop goes back to just after the last '*' and lets it take one more name
    // character. For "*.c" against "a.c", '.' first fails on 'a', then starN moves to 1 and ".c"
    // matches.
    std::size_t starP = std::string_view::npos, starN = 0;  // where to resume after the last '*'
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size() && pattern[p] == '[') {
            // The search starts two past '[', so a ']' right after '[' is a member, not the close.
            std::size_t close = pattern.find(']', p + 2);
            if (close != std::string_view::npos) {
                const bool negate = pattern[p + 1] == '!' || pattern[p + 1] == '^';
                bool found = false;
                for (std::size_t i = p + 1 + (negate ? 1 : 0); i < close; ++i) {
                    // A range needs a character on both sides of '-' before the close, so in
                    // "[a-]" the '-' is a plain member.
                    if (i + 2 < close && pattern[i + 1] == '-') {
                        found = found || (name[n] >= pattern[i] && name[n] <= pattern[i + 2]);
                        i += 2;
                    } else {
                        found = found || name[n] == pattern[i];
                    }
                }
                // A member found in a plain class, or none found in a negated one, takes one name
                // character.
                if (found != negate) {
                    p = close + 1;
                    ++n;
                    continue;
                }
            } else if (name[n] == '[') {
                ++p;
                ++n;
                continue;
            }
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
            continue;
        }
        if (starP == std::string_view::npos) return false;
        p = starP;
        n = ++starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}
