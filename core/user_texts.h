#pragma once
// Every text the user sees from the viewer, in one place. The dialog hands them to the platform
// as GB2312 (code page 936) bytes; each comment says what the bytes read.

// The texts the dialog template (resources/karunel.rc) gives its dialog and controls, as macros
// that the resource compiler reads too; the constants below are the same texts for the program.
//
// The dialog's caption (ASCII).
#define KARUNEL_DIALOG_CAPTION "Karunel 1.1v https://karunel.example.org/"
// The export button (ASCII).
#define KARUNEL_EXPORT_BUTTON_TEXT "Add chr.asm"
// The index label's start (序号:, "number:"), which the glyph's index follows.
#define KARUNEL_INDEX_LABEL_PREFIX "\xD0\xF2\xBA\xC5:"
// The index label before a glyph is shown (序号:   0): the start, then index 0 right-aligned in
// four places.
#define KARUNEL_INDEX_LABEL_AT_START KARUNEL_INDEX_LABEL_PREFIX "   0"

#ifndef RC_INVOKED

// Caption of every message box the program shows.
inline constexpr char kErrorCaption[] = "err";

// Start-up: "Asc16" cannot be opened (字库 Asc16 无效, "font Asc16 invalid").
inline constexpr char kAsc16InvalidText[] = "\xD7\xD6\xBF\xE2 Asc16 \xCE\xDE\xD0\xA7";
// Start-up: "chs16" cannot be opened (字库 CHS16 无效, "font CHS16 invalid").
inline constexpr char kChs16InvalidText[] = "\xD7\xD6\xBF\xE2 CHS16 \xCE\xDE\xD0\xA7";

// An export the file would not take (CHR.ASM 无法写入, "CHR.ASM cannot be written").
inline constexpr char kChrAsmUnwritableText[] = "CHR.ASM \xCE\xDE\xB7\xA8\xD0\xB4\xC8\xEB";

// The font label for each font in force (字库:CHS16, 字库:ASC16, "font:..."). karunel names other
// files it was given after the prefix (字库:HZK24S); karunel.exe keeps to these two.
inline constexpr char kFontLabelPrefix[] = "\xD7\xD6\xBF\xE2:";
inline constexpr char kChs16FontLabel[] = "\xD7\xD6\xBF\xE2:CHS16";
inline constexpr char kAsc16FontLabel[] = "\xD7\xD6\xBF\xE2:ASC16";

// The template's texts, above.
inline constexpr char kDialogCaption[] = KARUNEL_DIALOG_CAPTION;
inline constexpr char kExportButtonText[] = KARUNEL_EXPORT_BUTTON_TEXT;
inline constexpr char kIndexLabelPrefix[] = KARUNEL_INDEX_LABEL_PREFIX;
inline constexpr char kIndexLabelAtStart[] = KARUNEL_INDEX_LABEL_AT_START;

#endif  // RC_INVOKED
