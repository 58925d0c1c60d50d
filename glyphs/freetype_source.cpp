#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <cassert>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "core/ascii_case.h"
#include "core/file_access.h"
#include "core/shown_name.h"
#include "core/utf8_path.h"
#include "glyphs/glyph_source.h"

namespace {

// The library and the face live as long as the source's glyph function; the face reads its file
// through `stream`, which it closes when it is done.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_StreamRec stream{};
    FreeTypeFace() = default;
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

SourceOpening failure(const std::string& path, const std::string& why) {
    return {std::nullopt, shownName(path) + ": " + why};
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalNoCase(text.substr(0, prefix.size()), prefix);
}

// The strike drawn for `pixels` pixels a line: by its pixel size first, its height second.
std::optional<int> strikeForPixels(FT_Face face, int pixels) {
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if ((face->available_sizes[i].y_ppem + 32) / 64 == pixels) return i;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if (face->available_sizes[i].height == pixels) return i;
    return std::nullopt;
}

std::string strikeList(FT_Face face) {
    std::string list;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (!list.empty()) list += ", ";
        list += std::to_string((face->available_sizes[i].y_ppem + 32) / 64);
    }
    return list + " px";
}

// The glyph in the slot as a 1-bit bitmap: grey strikes count a pixel as ink from half coverage.
std::optional<SourceGlyph> fromSlot(FT_GlyphSlot slot) {
    const FT_Bitmap& bitmap = slot->bitmap;
    SourceGlyph glyph;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    const std::size_t pitch = (bitmap.width + 7) / 8;
    glyph.bits.assign(pitch * bitmap.rows, 0);
    const int step = bitmap.pitch;
    for (unsigned r = 0; r < bitmap.rows; ++r) {
        // A negative pitch stores the rows bottom-up from the start of the buffer.
        const unsigned char* row = step >= 0 ? bitmap.buffer + r * static_cast<unsigned>(step)
                                             : bitmap.buffer + (bitmap.rows - 1 - r) * static_cast<unsigned>(-step);
        std::uint8_t* out = glyph.bits.data() + r * pitch;
        switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                std::memcpy(out, row, pitch);
                break;
            case FT_PIXEL_MODE_GRAY:
                for (unsigned c = 0; c < bitmap.width; ++c)
                    if (row[c] >= 128) out[c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
                break;
            default:
                return std::nullopt;
        }
    }
    // The last byte of a row may carry bits past the width; they are not part of the glyph.
    if (bitmap.width % 8 != 0) {
        const auto mask = static_cast<std::uint8_t>(0xFF << (8 - bitmap.width % 8));
        for (unsigned r = 0; r < bitmap.rows; ++r) glyph.bits[r * pitch + pitch - 1] &= mask;
    }
    return glyph;
}

// What an error number of FreeType means, from the table its own header generates: Debian's
// FreeType is built without FT_Error_String.
const char* freeTypeErrorMeaning(FT_Error error) {
#undef FTERRORS_H_
#define FT_ERROR_START_LIST switch (FT_ERROR_BASE(error)) {
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_END_LIST }
#include FT_ERRORS_H
    return "an error this FreeType does not describe";
}

std::string freeTypeError(const std::string& what, FT_Error error) {
    return what + ": " + freeTypeErrorMeaning(error) + " (FreeType error " + std::to_string(error) + ")";
}

// The file a stream reads, kept in the descriptor's pointer: a long is too narrow for a HANDLE.
FileHandle streamFile(FT_Stream stream) {
    return FileHandle{reinterpret_cast<std::intptr_t>(stream->descriptor.pointer)};
}

// FreeType's read of a stream: `count` bytes at `offset`, or with no count a seek, where 0 means
// it worked.
unsigned long readFontStream(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
    if (offset > stream->size) return count == 0 ? 1 : 0;
    seekTo(streamFile(stream), offset);
    return count == 0 ? 0 : static_cast<unsigned long>(readBytes(streamFile(stream), buffer, count));
}

void closeFontStream(FT_Stream stream) { closeFile(streamFile(stream)); }

// Opens face `faceIndex` (-1 asks only how many there are) of the font at `path`, read through
// the file seam, which takes a UTF-8 path on every platform: FreeType's own opener on Windows
// takes the ANSI code page. `stream` must outlive the face.
FT_Error openStreamFace(FT_Library library, const std::string& path, long faceIndex, FT_StreamRec& stream,
                        FT_Face& face) {
    const OpenedFile opened = openExistingForReading(path.c_str(), ReadSharing::Readers, 0);
    if (!isOpen(opened.handle)) return FT_Err_Cannot_Open_Resource;
    const std::uint64_t size = fileSize(opened.handle);
    if (size == kUnknownFileSize || size > 0xFFFFFFFFu) {
        closeFile(opened.handle);
        return FT_Err_Cannot_Open_Stream;
    }
    stream = FT_StreamRec{};
    stream.size = static_cast<unsigned long>(size);
    stream.descriptor.pointer = reinterpret_cast<void*>(opened.handle.value);
    stream.read = readFontStream;
    stream.close = closeFontStream;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    // FreeType closes the stream itself, also when the face does not open.
    return FT_Open_Face(library, &args, faceIndex, &face);
}

// Opens face `faceIndex` of the font, after asking how many faces it has: FreeType would take the
// bits of an index above 16 as a named instance and quietly open another face.
std::string openFace(const std::string& path, long faceIndex, FreeTypeFace& ft) {
    FT_Face probe = nullptr;
    FT_StreamRec probeStream{};
    if (const FT_Error error = openStreamFace(ft.library, path, -1, probeStream, probe))
        return freeTypeError("FreeType cannot open it as a font", error);
    const long faces = probe->num_faces;
    FT_Done_Face(probe);
    if (faceIndex >= faces)
        return "has no face " + std::to_string(faceIndex) + " (it has " + std::to_string(faces) + ", numbered from 0)";
    if (const FT_Error error = openStreamFace(ft.library, path, faceIndex, ft.stream, ft.face)) {
        ft.face = nullptr;
        return freeTypeError("FreeType cannot open face " + std::to_string(faceIndex), error);
    }
    return {};
}

// Sets the face to `pixels` pixels a line: its strike of that size when it has one, else its
// outlines scaled. Says how the glyphs come out, or why they cannot; `strike` tells which it was.
std::string chooseStrike(FT_Face face, int pixels, bool hinting, std::string& drawnAs, bool& strike) {
    const std::string px = std::to_string(pixels) + " px";
    strike = false;
    if (const auto chosen = strikeForPixels(face, pixels)) {
        if (const FT_Error error = FT_Select_Size(face, *chosen))
            return freeTypeError("FreeType cannot select its " + std::to_string(pixels) + "-px strike", error);
        drawnAs = "its " + std::to_string(pixels) + "-px bitmap strike";
        strike = true;
        return {};
    }
    if (!FT_IS_SCALABLE(face)) return "has no glyphs at " + px + " (its bitmap sizes: " + strikeList(face) + ")";
    if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)))
        return freeTypeError("FreeType cannot scale it to " + px, error);
    drawnAs = hinting ? "outlines at " + px + ", hinted" : "outlines at " + px + ", unhinted";
    return {};
}

// The registry and encoding of a BDF or PCF font: its charset properties, else the last two fields
// of its FONT name (the X fonts of Big5 have only that: "...-C-160-Big5.ETen-0"). Empty for others.
std::pair<std::string, std::string> bdfCharset(FT_Face face) {
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face, &encoding, &registry) == 0 && registry != nullptr)
        return {registry, encoding ? encoding : ""};
    BDF_PropertyRec name{};
    if (FT_Get_BDF_Property(face, "FONT", &name) != 0 || name.type != BDF_PROPERTY_TYPE_ATOM || !name.u.atom) return {};
    const std::string_view xlfd = name.u.atom;
    const auto lastDash = xlfd.rfind('-');
    const auto dash = lastDash == std::string_view::npos || lastDash == 0 ? lastDash : xlfd.rfind('-', lastDash - 1);
    if (dash == std::string_view::npos || lastDash == std::string_view::npos) return {};
    return {std::string(xlfd.substr(dash + 1, lastDash - dash - 1)), std::string(xlfd.substr(lastDash + 1))};
}

// The double-byte sets a BDF or PCF font's codes may be in, by the start of its registry.
struct RegistryCodes {
    const char* registry;
    CodeSpace codes;
    const char* name;
};
constexpr RegistryCodes kRegistryCodes[] = {
    {"GB2312", CodeSpace::Gb2312, "GB2312"},
    {"Big5", CodeSpace::Big5, "Big5"},
    {"JISX0208", CodeSpace::Jis0208, "JIS X 0208"},
    {"KSC5601", CodeSpace::Ksc5601, "KS X 1001"},
};

// Picks the character map the glyphs are looked up by: Unicode when the font has one, else the
// codes of a BDF or PCF font in a double-byte set. Says why neither will do.
std::string chooseCharmap(FT_Face face, GlyphSource& source) {
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        source.codes = CodeSpace::Unicode;
        return {};
    }
    // FreeType gives a BDF or PCF font that is not in Unicode one charmap in the font's own
    // codes; the charset properties say what those codes are.
    const auto [registry, encoding] = bdfCharset(face);
    if (registry.empty()) return "has no Unicode character map";
    for (const RegistryCodes& known : kRegistryCodes) {
        if (!startsWithNoCase(registry, known.registry) || face->num_charmaps == 0 ||
            FT_Set_Charmap(face, face->charmaps[0]) != 0)
            continue;
        source.codes = known.codes;
        source.drawnAs += ", " + std::string(known.name) + "-encoded (" + registry + ")";
        return {};
    }
    return "its characters are numbered in " + registry + "-" + encoding +
           ", neither Unicode nor GB2312, Big5, JIS X 0208 or KS X 1001";
}

}  // namespace

SourceOpening openFreeTypeSource(const std::string& path, const SourceOptions& options) {
    assert(options.faceIndex >= 0 && options.faceIndex <= kMaxFaceIndex);
    assert(options.pixels > 0 && options.pixels <= static_cast<int>(kLargestCellSide));
    // FreeType would open a FIFO and wait on it for ever, and names a missing file only by an
    // error number: look first.
    std::error_code missing;
    const std::filesystem::file_status status = std::filesystem::status(pathFromUtf8(path), missing);
    if (missing) return failure(path, missing.message());
    if (std::filesystem::is_directory(status)) return failure(path, "is a directory, not a font");
    if (!std::filesystem::is_regular_file(status)) return failure(path, "is not a regular file");

    auto ft = std::make_shared<FreeTypeFace>();
    if (const FT_Error error = FT_Init_FreeType(&ft->library))
        return failure(path, freeTypeError("FreeType cannot start", error));
    if (std::string why = openFace(path, options.faceIndex, *ft); !why.empty()) return failure(path, why);
    FT_Face face = ft->face;

    GlyphSource source;
    source.path = path;
    bool strike = false;
    if (std::string why = chooseStrike(face, options.pixels, options.hinting, source.drawnAs, strike); !why.empty())
        return failure(path, why);
    source.ascent = static_cast<double>(face->size->metrics.ascender) / 64.0;
    source.descent = -static_cast<double>(face->size->metrics.descender) / 64.0;
    if (std::string why = chooseCharmap(face, source); !why.empty()) return failure(path, why);

    FT_Int32 loadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
    if (!options.hinting) loadFlags |= FT_LOAD_NO_HINTING;
    // A character the strike lacks would otherwise be drawn from the outlines, in another hand.
    if (strike && options.strikeOnly) loadFlags |= FT_LOAD_SBITS_ONLY;
    source.glyphFor = [ft, loadFlags](std::uint32_t code) -> std::optional<SourceGlyph> {
        const FT_UInt index = FT_Get_Char_Index(ft->face, code);
        if (index == 0) return std::nullopt;
        if (FT_Load_Glyph(ft->face, index, loadFlags) != 0) return std::nullopt;
        return fromSlot(ft->face->glyph);
    };
    return {std::move(source), {}};
}
