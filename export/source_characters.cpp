/*
 * Gathers the characters that a set of source paths use into one UTF-8 string. sourceTextOf walks
 * each path through scanSourcePath, which hands each file's scan to a callback. The callback stops
 * everything at the first file that problemOf rejects; otherwise it counts the file and collects
 * the characters the fonts lack. The shared SourceFinds then goes through foundCharacters, and
 * each GB2312 index is turned back into bytes and then into UTF-8.
 */
#include "export/source_characters.h"

#include <set>

#include "core/char_codes.h"
#include "core/gb2312_grid.h"
#include "core/shown_name.h"
#include "core/text_conversion.h"
#include "export/source_gb2312_map.h"

namespace {

// Any charset other than GB18030 is reported as UTF-8.
const char* charsetName(SourceCharset charset) { return charset == SourceCharset::Gb18030 ? "GB18030" : "UTF-8"; }

// Why `file` stops the reading, or nothing when it was read whole.
std::string problemOf(const std::string& path, const SourceFile& file, SourceCharset asked) {
    const std::string quoted = "\"" + shownName(path) + "\"";
    if (!file.unreadable.empty()) return quoted + " " + file.unreadable;
    if (!file.badOffset) return "";
    // When Detect was asked and the UTF-8 reading also failed, the message names both charsets and
    // gives no offset.
    if (asked == SourceCharset::Detect && file.badUtf8Offset) return quoted + " is neither UTF-8 nor GB18030";
    return quoted + " is not " + charsetName(file.decodedAs) + ": the byte at offset " +
           std::to_string(*file.badOffset) + " does not fit";
}

}  // namespace

SourceWalk scanSourcePath(const std::string& path, const SourceWalkRules& rules, SourceReader& reader,
                          SourceFinds& finds,
                          const std::function<bool(const std::string& file, const SourceFile& scanned)>& read) {
    return walkSources(path, rules, [&](const std::string& file) { return read(file, reader.scan(file, finds)); });
}

FoundCharacters foundCharacters(const SourceFinds& finds) {
    FoundCharacters found;
    const std::array<bool, 128> ascii = asciiFound(finds);
    // Control characters have no glyph anyone wants.
    for (std::uint8_t byte = 0x20; byte < 0x7F; ++byte)
        if (ascii[byte]) found.ascii.push_back(byte);
    for (std::uint32_t index = 0; index < kChs16CodeCount; ++index)
        if (finds.gb2312[index] != 0) found.gb2312Indices.push_back(index);
    return found;
}

SourceText sourceTextOf(const std::vector<std::string>& paths, const SourceScanOptions& options) {
    const Gb2312Map map = makeGb2312Map();
    SourceReader reader(map, options);
    const SourceWalkRules rules{options.includes, options.followLinks, {}};
    SourceFinds finds;
    SourceText result;
    std::set<std::uint64_t> outside;
    for (const std::string& path : paths) {
        const SourceWalk walk =
            scanSourcePath(path, rules, reader, finds, [&](const std::string& file, const SourceFile& scanned) {
                // Each file overwrites the problem, so a clean file leaves it empty, and returning
                // false ends the walk at the first file that fails.
                result.problem = problemOf(file, scanned, options.charset);
                if (!result.problem.empty()) return false;
                ++result.files;
                for (const auto& [key, place] : scanned.outside)
                    if ((key & kGb18030Bytes) != 0 || !isNotText(static_cast<char32_t>(key))) outside.insert(key);
                return true;
            });
        // A walk problem is used only when no file problem was recorded. Either one ends the call
        // before any text is built, so text stays empty.
        if (result.problem.empty()) result.problem = walk.problem;
        if (!result.problem.empty()) return result;
    }
    result.outside = outside.size();
    const FoundCharacters found = foundCharacters(finds);
    for (const std::uint8_t byte : found.ascii) result.text += static_cast<char>(byte);
    for (const std::uint32_t index : found.gb2312Indices) {
        CharBuffer code{};
        textFromIndex(FontKind::Chs16, index, code);
        // The first two bytes of the buffer are read as the GB2312 pair. An index that
        // utf8FromGb2312 cannot convert adds nothing.
        const std::string bytes(reinterpret_cast<const char*>(code.data()), 2);
        if (const auto utf8 = utf8FromGb2312(bytes)) result.text += *utf8;
    }
    return result;
}
