/*
 * Turns karunel's own arguments into a request, and the request into a running viewer.
 * readCommandLine collects the fonts and formats named. runKarunelFor takes the default fonts for
 * those not named. For each named font, chooseFormat picks its format, from the one named or else
 * from the file's size, and fontLabelName picks the label it shows. A usage error stops with a
 * message on stderr only. A font with no format stops after a message box. A warning goes to
 * stderr and the run goes on.
 */
#include "karunel/qt/command_line.h"

#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>
#include <string_view>
#include <tuple>

#include "core/ascii_case.h"
#include "core/exit_status.h"
#include "core/font_messages.h"
#include "core/font_search.h"
#include "core/shown_name.h"
#include "core/user_texts.h"
#include "karunel/qt/main_window.h"

namespace {

// A double-byte set is called by its own name; every other set is "single-byte", which is the
// wording the mismatch message in chooseFormat uses.
const char* characterSetName(CharacterSet characters) {
    const DoubleByteSet* set = doubleByteSet(characters);
    return set ? set->name : "single-byte";
}

// The default font `fileName` where the search finds it; found nowhere, its plain name, so the
// message box names it as it always has.
std::string foundDefaultFont(const char* fileName) {
    const std::string found = findFont(fileName, fontSearchFolders(currentDataPlaces())).path;
    return found.empty() ? fileName : found;
}

std::string unknownSizeMessage(const FontChoice& font, std::uint64_t size, const FormatDetection& detection,
                               std::string_view option) {
    std::string message = shownName(font.path) + ": " + std::to_string(size) + " bytes is no size a known font has. ";
    // Candidates are presets whose glyphs divide the size. With none, the message only says that a
    // descriptor or preset must be named.
    if (detection.candidates.empty()) {
        message += "It holds a whole number of glyphs of no preset.";
    } else {
        message += "It holds a whole number of glyphs of " + candidateNames(detection) + ".";
    }
    message += " Name its format with " + std::string(option) +
               " PRESET, or a descriptor such as 24x24,columns,gb2312@B0 or 8x16,rows,ascii@00+256.";
    return message;
}

// Says `message` as a start-up failure does: on stderr and in a message box.
void showStartupMessage(const std::string& message) {
    std::fprintf(stderr, "karunel: %s\n", message.c_str());
    QMessageBox box(QMessageBox::NoIcon, kErrorCaption, QString::fromStdString(message), QMessageBox::Ok);
    box.exec();
}

}  // namespace

// Each option takes the next argument as its value, whatever it looks like, so "--hanzi --ascii"
// names a file called "--ascii". A repeated option keeps its last value.
std::variant<CommandLine, std::string> readCommandLine(std::span<char* const> arguments) {
    CommandLine request;
    // Formats are held apart until every argument is read, so "--hanzi-format F --hanzi FILE"
    // gives the same request as the other order.
    std::optional<std::string> hanziFormat;
    std::optional<std::string> asciiFormat;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view option = arguments[i];
        if (option == "--hanzi" || option == "--ascii" || option == "--hanzi-format" || option == "--ascii-format") {
            if (i + 1 == arguments.size()) return std::string(option) + " needs a value";
            const std::string given = arguments[++i];
            if (option == "--hanzi") request.hanzi = FontChoice{given, std::nullopt};
            if (option == "--ascii") request.ascii = FontChoice{given, std::nullopt};
            if (option == "--hanzi-format") hanziFormat = given;
            if (option == "--ascii-format") asciiFormat = given;
            continue;
        }
        // A bare file name is refused as well: every font goes through --hanzi or --ascii.
        return "unknown option \"" + std::string(option) + "\"";
    }
    if (hanziFormat && !request.hanzi) return "--hanzi-format goes with --hanzi FILE";
    if (asciiFormat && !request.ascii) return "--ascii-format goes with --ascii FILE";
    if (request.hanzi) request.hanzi->format = hanziFormat;
    if (request.ascii) request.ascii->format = asciiFormat;
    return request;
}

FormatChoice chooseFormat(const FontChoice& font, CharacterSet characters, const FontFormat& fallback) {
    if (font.format) {
        const FormatReading reading = readFontFormat(*font.format);
        // A name that is neither a preset nor a descriptor is a usage error; the reader's own
        // error is the message.
        if (!reading.format) return {std::nullopt, true, reading.error, {}};
        if (reading.format->characters != characters)
            return {std::nullopt,
                    true,
                    "\"" + *font.format + "\" is a " + characterSetName(reading.format->characters) + " format; " +
                        shownName(font.path) + " needs a " + characterSetName(characters) + " one",
                    {}};
        // Null for a descriptor, which leaves presetName empty and lets fontLabelName fall back to
        // the file's name.
        const FontPreset* preset = findPreset(*font.format);
        // A format named for a longer file reads only its start: chs16 as gb2312@B0 shows symbols as hanzi.
        const QFileInfo file(QString::fromStdString(font.path));
        // A file that is missing or is not a regular file gets no warning here; the open reports
        // on it.
        const std::string longer =
            file.isFile() ? longerThanFormatText(static_cast<std::uint64_t>(file.size()), *reading.format) : "";
        return {reading.format, false, longer.empty() ? longer : shownName(font.path) + " " + longer,
                preset ? preset->name : std::string()};
    }
    const QFileInfo file(QString::fromStdString(font.path));
    // Without a file to size there is no detection, so the slot's format is kept and the open says
    // what is wrong.
    if (!file.isFile()) return {fallback, false, {}, {}};
    const auto size = static_cast<std::uint64_t>(file.size());
    const FormatDetection detection = detectFontFormat(size, characters);
    const char* option = characters == CharacterSet::Gb2312 ? "--hanzi-format" : "--ascii-format";
    // Having no format is not a usage error, so runKarunelFor answers with a message box and
    // status 1.
    if (!detection.format) return {std::nullopt, false, unknownSizeMessage(font, size, detection, option), {}};
    std::string warning;
    // A file a few bytes past a whole number of glyphs is still read, with the surplus named in
    // the warning.
    if (detection.strayBytes != 0)
        warning = shownName(font.path) + ": read as " + detection.presetName + "; the last " +
                  std::to_string(detection.strayBytes) + " bytes are less than a glyph and are left out";
    return {detection.format, false, warning, detection.presetName};
}

// Example: preset "hzk24s" gives "HZK24S"; descriptor file "fonts/my.fnt" gives "my.fnt"; a path
// with no '/' is shown whole.
std::string fontLabelName(const FontChoice& font, const FormatChoice& chosen) {
    if (!chosen.presetName.empty()) return asciiUpper(chosen.presetName);
    const std::size_t slash = font.path.find_last_of('/');
    return slash == std::string::npos ? font.path : font.path.substr(slash + 1);
}

int runKarunelFor(const CommandLine& request) {
    // The paths are kept as strings because FontPaths takes their c_str() pointers, which must
    // live until runKarunel returns.
    const std::string asciiPath = request.ascii ? request.ascii->path : foundDefaultFont(kDefaultFontPaths.asc16);
    const std::string hanziPath = request.hanzi ? request.hanzi->path : foundDefaultFont(kDefaultFontPaths.chs16);
    FontFormats formats = kClassicFormats;
    FontNames names;
    // Each entry ties a font's choice to the format and name it overwrites, so one loop serves
    // both fonts, ASCII first.
    const std::tuple<const std::optional<FontChoice>*, FontFormat*, std::string*> fonts[] = {
        {&request.ascii, &formats.asc16, &names.asc16}, {&request.hanzi, &formats.chs16, &names.chs16}};
    for (const auto& [choice, format, name] : fonts) {
        if (!*choice) continue;
        // The slot's classic format is both the fallback and the source of the character set a
        // named format must match.
        const FormatChoice chosen = chooseFormat(**choice, format->characters, *format);
        if (chosen.isUsageError) {
            std::fprintf(stderr, "karunel: %s\n", chosen.message.c_str());
            return kExitBadUsage;
        }
        if (!chosen.format) {
            showStartupMessage(chosen.message);
            return kExitFailed;
        }
        if (!chosen.message.empty()) std::fprintf(stderr, "karunel: warning: %s\n", chosen.message.c_str());
        *format = *chosen.format;
        *name = fontLabelName(**choice, chosen);
    }
    // A font not named keeps its classic format and an empty name.
    return runKarunel(FontPaths{asciiPath.c_str(), hanziPath.c_str()}, formats, names);
}
