/*
 * Runs the program's one top-level window: a tab for each open font, a grid and a dot editor for
 * the current font, a Text row whose glyphs are picked from all open fonts and drawn in a preview,
 * an arrays pane and a status bar. All state lives in the single EditFrame record, and the view
 * windows reach it through the hook structs set at WM_CREATE. createEditFrame must run before
 * openFontTab or drawFontTabs add tabs; runEditFrame then pumps messages, choosing one of two
 * accelerator tables by where the keyboard is. Each font editor reports its changes through
 * notices, which repaint the grid and dot editor only while that font is current.
 */
#include "karunel-edit/win32/edit_frame.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <variant>
#include <vector>

#include "core/shown_name.h"
#include "editor/glyph_positions.h"
#include "karunel-edit/win32/child_windows.h"
#include "karunel-edit/win32/font_views.h"
#include "karunel-edit/win32/text_views.h"
#include "karunel-edit/win32/wide_text.h"
#include "resources/edit_resource.h"

namespace {

constexpr wchar_t kFrameClass[] = L"KarunelEditFrame";
constexpr char kProgram[] = "karunel-edit";
constexpr char kOpenHint[] = "Open a font with Ctrl+O";
// Control ids start at 10; frameProc compares kTextId against WM_COMMAND's low word to tell the
// Text field's notifications from menu and key commands.
enum ChildId {
    kTabsId = 10,
    kGridId,
    kDotsId,
    kGlyphNameId,
    kStatusId,
    kTextLabelId,
    kTextId,
    kSourcesId,
    kPreviewId,
    kArraysId
};

// The run's one window and what it shows: the fonts in tab order, the current one, the glyphs
// copied, and the views' hooks.
struct EditFrame {
    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    HWND tabs = nullptr;
    HWND grid = nullptr;
    HWND dots = nullptr;
    HWND glyphName = nullptr;
    HWND status = nullptr;
    HWND textLabel = nullptr;
    HWND text = nullptr;  // the Text field: the text a program shows
    HWND sources = nullptr;
    HWND preview = nullptr;
    HWND arrays = nullptr;
    HACCEL keys = nullptr;
    // Accelerators used while a typing control has the keyboard (see focusTakesTyping); `keys` is
    // used otherwise.
    HACCEL fieldKeys = nullptr;
    HFONT font = nullptr;
    HFONT nameFont = nullptr;
    // The window's current DPI; layout sizes written for 96 DPI go through scaled().
    UINT dpi = 96;
    // Each editor is held by unique_ptr, so its address survives growth and erasure of the vector;
    // listenTo's lambdas and hooks.editor keep that address.
    std::vector<std::unique_ptr<FontEditor>> fonts;
    // Index into `fonts` of the shown tab; -1 while no font is open, which makes currentFont()
    // null.
    int current = -1;
    CopiedGlyphs copied;
    FontViewHooks hooks;
    // What the preview window draws (picked glyphs, their fonts, layout and style) and the hook it
    // calls when clicked.
    PreviewShown shown;
    ArraysPaneHooks arraysHooks;
};
EditFrame frame;

// Declared ahead because selectTab, defined before it, picks the text's glyphs again.
void updateText(bool select);

// MulDiv rounds to the nearest value: at 144 DPI, scaled(8) is 12 and scaled(3) is 5.
int scaled(int pixels) { return MulDiv(pixels, static_cast<int>(frame.dpi), 96); }

FontEditor* currentFont() {
    return frame.current < 0 ? nullptr : frame.fonts[static_cast<std::size_t>(frame.current)].get();
}

// A saved font is titled by the part of its path after the last slash or backslash. An unsaved one
// is titled by its new name.
std::string fontTitle(const FontEditor& editor) {
    if (editor.document.path.empty()) return editor.document.newName + " (unsaved)";
    const std::string& path = editor.document.path;
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void setStatus(const std::string& text) {
    const std::wstring wide = wideText(text);
    SendMessageW(frame.status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

// Returns the id of the button pressed, such as IDOK or IDYES.
int ask(const std::string& text, UINT buttons) {
    return MessageBoxW(frame.window, wideText(text).c_str(), wideText(kProgram).c_str(), buttons | MB_ICONQUESTION);
}

// The message font at the window's DPI, `scale` percent of its size.
HFONT messageFont(int scale) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    LOGFONTW font = metrics.lfMessageFont;
    const HDC screen = GetDC(nullptr);
    const int systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // lfHeight is in system-DPI pixels, so it is rescaled to the window's DPI and the percentage:
    // -12 at a system DPI of 96, a window DPI of 144 and scale 140 gives MulDiv(-12, 20160, 9600)
    // = -25.
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(frame.dpi) * scale, systemDpi * 100);
    return CreateFontIndirectW(&font);
}

void makeFonts() {
    // Both fonts are replaced, for example after a DPI change, and the new ones go to the hooks
    // that draw labels and to every control that shows text.
    for (HFONT old : {frame.font, frame.nameFont})
        if (old) DeleteObject(old);
    frame.font = messageFont(100);
    frame.nameFont = messageFont(140);
    frame.hooks.labelFont = frame.font;
    frame.arraysHooks.font = frame.font;
    // The arrays pane's many child controls are reached by enumeration. On the first call from
    // onCreate, the pane already exists.
    if (frame.arrays)
        EnumChildWindows(
            frame.arrays,
            [](HWND child, LPARAM font) {
                SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), TRUE);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(frame.font));
    for (HWND child : {frame.tabs, frame.status, frame.textLabel, frame.text, frame.sources})
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(frame.font), TRUE);
    SendMessageW(frame.glyphName, WM_SETFONT, reinterpret_cast<WPARAM>(frame.nameFont), TRUE);
}

// --- what the window shows of the fonts ---

void updateTitles() {
    for (std::size_t i = 0; i < frame.fonts.size(); ++i) {
        // A "*" after a tab's title marks unsaved changes; every tab is renamed because a notice
        // may come from any font.
        std::wstring text = wideText(fontTitle(*frame.fonts[i]) + (isModified(*frame.fonts[i]) ? "*" : ""));
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text.data();
        SendMessageW(frame.tabs, TCM_SETITEMW, i, reinterpret_cast<LPARAM>(&item));
    }
    const FontEditor* font = currentFont();
    const std::string title =
        font ? fontTitle(*font) + (isModified(*font) ? "*" : "") + " \xE2\x80\x94 " + kProgram : std::string(kProgram);
    SetWindowTextW(frame.window, wideText(title).c_str());
    // The hint only while there is nothing open; another message stays until it is replaced.
    std::wstring shown(64, L'\0');
    // The status text is read back only to tell whether it is the hint; SB_GETTEXT's low word is
    // the text's length.
    shown.resize(LOWORD(SendMessageW(frame.status, SB_GETTEXTW, 0, reinterpret_cast<LPARAM>(shown.data()))));
    if (!font)
        setStatus(kOpenHint);
    else if (shown == wideText(kOpenHint))
        setStatus({});
}

void showGlyphName() {
    const FontEditor* font = currentFont();
    const std::string name = font ? describePosition(font->document.format, font->current) : std::string();
    SetWindowTextW(frame.glyphName, wideText(name).c_str());
}

// Places the Text row (its label, field and the fonts its glyphs come from) and the preview under
// it, as high as the text's glyphs; returns where the row ends.
int layoutTextRow(int width) {
    TEXTMETRICW metrics{};
    HDC context = GetDC(frame.window);
    HGDIOBJ previous = SelectObject(context, frame.font);
    GetTextMetricsW(context, &metrics);
    SelectObject(context, previous);
    ReleaseDC(frame.window, context);
    // A row is one line of the message font plus 8 scaled pixels; the label is five average
    // characters wide.
    const int row = static_cast<int>(metrics.tmHeight) + scaled(8);
    const int gap = scaled(4);
    const int label = static_cast<int>(metrics.tmAveCharWidth) * 5;
    // The field takes half the width up to 420 scaled pixels: for a width of 1000 at 96 DPI it is
    // 420, and for 600 it is 300.
    const int field = std::max(0, std::min(width / 2, scaled(420)));
    MoveWindow(frame.textLabel, gap, gap + scaled(3), label, row - scaled(6), TRUE);
    MoveWindow(frame.text, gap + label, gap, field, row, TRUE);
    MoveWindow(frame.sources, 2 * gap + label + field, gap + scaled(3), std::max(0, width - 3 * gap - label - field),
               row - scaled(6), TRUE);
    // The layout's height is in display dots, and each dot is drawn zoom pixels tall.
    const int previewHeight = frame.shown.layout.height * frame.shown.style.zoom;
    MoveWindow(frame.preview, gap, 2 * gap + row, std::max(0, width - 2 * gap), previewHeight, TRUE);
    // With no glyphs the preview is zero pixels high and adds no gap, so the tabs start right
    // under the row.
    return 2 * gap + row + (previewHeight > 0 ? previewHeight + gap : 0);
}

// Places the tabs, the grid, the glyph's name and the dot editor in the client area, the editor
// as wide as its preferred size allows (at most half the room).
void layoutFrame() {
    RECT client;
    GetClientRect(frame.window, &client);
    // The status bar resizes itself to the new client width on WM_SIZE, before its height is
    // measured.
    SendMessageW(frame.status, WM_SIZE, 0, 0);
    RECT statusRect;
    GetWindowRect(frame.status, &statusRect);
    int bottom = client.bottom - (statusRect.bottom - statusRect.top);
    if (IsWindowVisible(frame.arrays)) {
        // The arrays pane takes at most 230 scaled pixels or half the room above the status bar:
        // with 500 pixels of room at 96 DPI, that is min(230, 250) = 230.
        const int height = std::min<int>(scaled(230), bottom / 2);
        bottom -= height;
        MoveWindow(frame.arrays, 0, bottom, client.right, height, TRUE);
    }
    const int top = layoutTextRow(client.right);
    MoveWindow(frame.tabs, 0, top, client.right, bottom - top, TRUE);
    RECT area{0, top, client.right, bottom};
    // Shrinks `area` from the tab control's whole rectangle to the part inside it where the views
    // go.
    TabCtrl_AdjustRect(frame.tabs, FALSE, &area);
    const FontEditor* font = currentFont();
    // Without a font the layout keeps room for a 257 x 257 editor.
    const EditPoint preferred = font ? dotEditorPreferredSize(font->document.format) : EditPoint{257, 257};
    const int room = area.right - area.left;
    // With 900 pixels of room and a preferred width of 257 at 96 DPI, the editor is 257 wide; with
    // only 400 pixels, it is 200.
    const int side = std::min(scaled(preferred.x), room / 2);
    const int gap = scaled(4);
    const int nameHeight = scaled(30);
    MoveWindow(frame.grid, area.left, area.top, std::max(0, room - side - gap), area.bottom - area.top, TRUE);
    MoveWindow(frame.glyphName, area.right - side, area.top, side, nameHeight, TRUE);
    // The dot editor is no taller than the space under the name and no taller than its preferred
    // height.
    MoveWindow(frame.dots, area.right - side, area.top + nameHeight, side,
               std::max<int>(0, std::min<int>(area.bottom - area.top - nameHeight, scaled(preferred.y))), TRUE);
}

// The views take the current font: its grid viewport and dot editor get their sizes again.
void showCurrentFont() {
    FontEditor* font = currentFont();
    // The hooks point at the new font before the views are sized and repainted, so they never draw
    // the previous one.
    frame.hooks.editor = font;
    layoutFrame();
    if (font) {
        RECT gridRect, dotRect;
        GetClientRect(frame.grid, &gridRect);
        GetClientRect(frame.dots, &dotRect);
        // The grid's viewport excludes its header margins, so the core lays out only the cells
        // that are visible.
        const POINT margins = gridHeaderSize(frame.grid);
        setGridViewSize(*font, std::max<int>(0, gridRect.right - margins.x),
                        std::max<int>(0, gridRect.bottom - margins.y));
        font->dotViewWidth = dotRect.right;
        font->dotViewHeight = dotRect.bottom;
    }
    refreshGridView(frame.grid);
    InvalidateRect(frame.dots, nullptr, FALSE);
    showGlyphName();
    updateTitles();
}

void selectTab(int number) {
    if (frame.fonts.empty()) return;
    // Wraps one step past either end: with 3 fonts, -1 gives 2 and 3 gives 0.
    frame.current = (number + static_cast<int>(frame.fonts.size())) % static_cast<int>(frame.fonts.size());
    SendMessageW(frame.tabs, TCM_SETCURSEL, static_cast<WPARAM>(frame.current), 0);
    showCurrentFont();
    // The picks depend on which font is current, so they are made again; the fonts' selections are
    // left as they are.
    updateText(false);
}

// Picks the text's glyphs again from the open fonts and shows them; with `select`, each font's
// selection becomes the glyphs the text takes from it.
void updateText(bool select) {
    std::vector<const FontDocument*> fonts;
    std::vector<std::string> names;
    for (const auto& font : frame.fonts) {
        fonts.push_back(&font->document);
        names.push_back(fontTitle(*font));
    }
    const std::optional<std::size_t> current =
        frame.current < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(frame.current));
    frame.shown.glyphs = pickTextGlyphs(windowText(frame.text), fonts, current, false);
    frame.shown.fonts = fonts;
    // The preview shows the glyphs of a font drawn from a font file once they are drawn.
    for (std::size_t i = 0; i < frame.fonts.size(); ++i)
        drawGlyphs(*frame.fonts[i], textIndexesIn(frame.shown.glyphs, i));
    // The preview's zoom is 2 at 96 DPI and 3 at 144 DPI.
    frame.shown.style.zoom = MulDiv(2, static_cast<int>(frame.dpi), 96);
    RECT client;
    GetClientRect(frame.window, &client);
    // The wrap width is in dots: a client width of 1000 at zoom 2 wraps at 500 dots.
    frame.shown.layout = layoutTextPreview(frame.shown.glyphs, fonts, client.right / frame.shown.style.zoom);
    SetWindowTextW(frame.sources, wideText(textSourcesText(frame.shown.glyphs, names)).c_str());
    // The preview's height may have changed with the glyphs, so everything below it is placed
    // again.
    layoutFrame();
    InvalidateRect(frame.preview, nullptr, FALSE);
    // Only a change in the Text field passes true, so switching tabs never changes what is
    // selected.
    if (select)
        for (std::size_t i = 0; i < frame.fonts.size(); ++i)
            selectGlyphs(*frame.fonts[i], textIndexesIn(frame.shown.glyphs, i));
    if (IsWindowVisible(frame.arrays)) refreshArraysPane(frame.arrays);
}

// A glyph of the preview clicked: its font's tab, the glyph current, the keyboard in the editor.
void editTextGlyph(std::size_t character) {
    // A click past the last character, or on a character that no font shows, does nothing.
    if (character >= frame.shown.glyphs.characters.size() || !hasGlyph(frame.shown.glyphs.characters[character]))
        return;
    const TextGlyph glyph = frame.shown.glyphs.characters[character];  // switching the tab picks again
    // glyph.font indexes the fonts in tab order, the same order updateText built them in, so it is
    // that font's tab number.
    selectTab(static_cast<int>(glyph.font));
    goToGlyph(*currentFont(), glyph.index);
    SetFocus(frame.dots);
}

// The text's glyphs in text order; while the text gives none, the current font's selection.
std::vector<PanelGlyph> arraysGlyphs() {
    std::vector<PanelGlyph> glyphs;
    // Each glyph is drawn in its font before the pane reads its dots.
    for (const TextGlyph& glyph : foundTextGlyphs(frame.shown.glyphs)) {
        FontEditor& font = *frame.fonts.at(glyph.font);
        drawGlyphs(font, std::span(&glyph.index, 1));
        glyphs.push_back({&font, glyph.index});
    }
    if (!glyphs.empty()) return glyphs;
    FontEditor* font = currentFont();
    if (!font) return glyphs;
    // Only the selected glyphs are drawn before the pane takes the selection.
    drawGlyphs(*font, selectedGlyphs(*font));
    return selectionPanelGlyphs(*font);
}

void showArrays() {
    ShowWindow(frame.arrays, SW_SHOW);
    // Layout runs after the pane is shown, because layoutFrame gives it room only while it is
    // visible.
    layoutFrame();
    refreshArraysPane(frame.arrays);
    SetFocus(arraysPaneFirstControl(frame.arrays));
}

// Tells the window of each change of `editor` while it is the current one.
void listenTo(FontEditor& editor) {
    FontEditor* font = &editor;
    // Each lambda keeps the editor's address. That address stays valid because the editor lives in
    // a unique_ptr in frame.fonts.
    editor.notices.currentChanged = [font] {
        if (font != currentFont()) return;
        showGlyphName();
        setStatus(describePosition(font->document.format, font->current));
    };
    editor.notices.viewChanged = [font] {
        // This runs for any font, not only the current one, because the text may show glyphs from
        // every open font.
        InvalidateRect(frame.preview, nullptr, FALSE);  // an edit shows in the preview at once
        if (IsWindowVisible(frame.arrays)) refreshArraysPane(frame.arrays);
        if (font != currentFont()) return;
        refreshGridView(frame.grid);
        InvalidateRect(frame.dots, nullptr, FALSE);
    };
    // Titles of all tabs are redone, since the font whose saved state changed may not be the
    // current one.
    editor.notices.cleanChanged = [] { updateTitles(); };
}

void addTab(FontEditor editor) {
    // The editor is moved into the vector first, so the notices capture its final address.
    frame.fonts.push_back(std::make_unique<FontEditor>(std::move(editor)));
    listenTo(*frame.fonts.back());
    // Each dot of the grid as many pixels at this DPI as the core's zoom gives at 96.
    setGridZoom(*frame.fonts.back(), MulDiv(frame.fonts.back()->grid.zoom, static_cast<int>(frame.dpi), 96));
    std::wstring text = wideText(fontTitle(*frame.fonts.back()));
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    // The tab is inserted at the index the font now has in frame.fonts, keeping tabs and fonts in
    // the same order.
    SendMessageW(frame.tabs, TCM_INSERTITEMW, frame.fonts.size() - 1, reinterpret_cast<LPARAM>(&item));
    selectTab(static_cast<int>(frame.fonts.size()) - 1);
    SetFocus(frame.grid);
}

// --- prompts ---

struct PromptRequest {
    std::wstring caption;
    std::wstring label;
    // Starts as the field's initial text and ends as the text the prompt was closed with.
    std::wstring text;
    std::function<std::string(const std::string&)> problem;  // why a text will not do; empty when it will
};

INT_PTR CALLBACK promptProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // This is null until WM_INITDIALOG stores the request. Only the cases after that dereference
    // it.
    auto* request = reinterpret_cast<PromptRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            request = reinterpret_cast<PromptRequest*>(lParam);
            SetWindowLongPtrW(dialog, DWLP_USER, lParam);
            SetWindowTextW(dialog, request->caption.c_str());
            SetDlgItemTextW(dialog, IDC_PROMPT_LABEL, request->label.c_str());
            SetDlgItemTextW(dialog, IDC_PROMPT_TEXT, request->text.c_str());
            SetFocus(GetDlgItem(dialog, IDC_PROMPT_TEXT));
            return FALSE;  // the focus is set
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) {
                HWND field = GetDlgItem(dialog, IDC_PROMPT_TEXT);
                // Stored before the check, so an accepted line is exactly what was typed.
                request->text = wideText(windowText(field));
                // A text that will not do keeps the prompt open, saying why.
                if (const std::string why = request->problem ? request->problem(windowText(field)) : std::string();
                    !why.empty()) {
                    SetDlgItemTextW(dialog, IDC_PROMPT_LABEL, wideText(why).c_str());
                    // The whole refused line is selected, so typing replaces it.
                    SendMessageW(field, EM_SETSEL, 0, -1);
                    SetFocus(field);
                    return TRUE;
                }
                EndDialog(dialog, IDOK);
            } else if (LOWORD(wParam) == IDCANCEL) {
                EndDialog(dialog, IDCANCEL);
            }
            // Every WM_COMMAND counts as handled, whether or not it came from OK or Cancel.
            return TRUE;
        default:
            return FALSE;
    }
}

// One line asked for in a small dialog, until `problem` finds nothing wrong with it; nothing when
// it is cancelled.
std::optional<std::string> promptLine(const std::string& caption, const std::string& label,
                                      std::function<std::string(const std::string&)> problem = {}) {
    PromptRequest request{wideText(caption), wideText(label), {}, std::move(problem)};
    // The request lives on this stack frame for the dialog's whole modal loop. Any result but
    // IDOK, including a failure to create the dialog, counts as cancelled.
    if (DialogBoxParamW(frame.instance, MAKEINTRESOURCEW(IDD_EDIT_PROMPT), frame.window, promptProc,
                        reinterpret_cast<LPARAM>(&request)) != IDOK)
        return std::nullopt;
    return utf8Text(request.text);
}

// A file chosen to open or to save as; empty when none is.
std::string chooseFile(bool saving, const std::string& current) {
    // A buffer of 32768 wide characters; the starting path is cut to leave room for its
    // terminator.
    std::wstring path(32768, L'\0');
    const std::wstring start = wideText(current);
    std::copy(start.begin(), start.begin() + std::min(start.size(), path.size() - 1), path.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = frame.window;
    dialog.lpstrFilter = L"All files (*.*)\0*.*\0";
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    dialog.lpstrTitle = saving ? L"Save the font as" : L"Open a font";
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | (saving ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // Cancelling either dialog, or any error in it, gives an empty path.
    if (!(saving ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog))) return {};
    return utf8Text(path.c_str());
}

// --- commands ---

void goToChosen() {
    FontEditor* font = currentFont();
    if (!font) return;
    const FontFormat& format = font->document.format;
    const std::optional<std::string> text = promptLine(
        "Go to", "A character (\xE5\x95\x8A), a code (B0A1) or an index (1410):", [&format](const std::string& typed) {
            return positionFromText(format, typed) ? std::string() : "\"" + typed + "\" is no position of this font:";
        });
    // goToText may still refuse the line; the keyboard moves to the editor only when it succeeds.
    if (text && goToText(*font, *text)) SetFocus(frame.dots);
}

bool mayReplace(const std::string& path, const std::string& why) {
    return ask(shownName(path) + why, MB_OKCANCEL) == IDOK;
}

bool saveTo(FontEditor& font, const std::string& path, const std::optional<FileStamp>& onlyIf) {
    if (isReadOnlyFile(path) &&
        !mayReplace(path,
                    " is read-only: its permissions let no one write it. Replace it with the font as it is "
                    "here (it stays read-only)?"))
        return false;
    drawAllGlyphs(font);  // a new font's file has every glyph
    // With a stamp, the save does not write when the file on disk no longer matches the stamp, and
    // it reports changedMeanwhile instead.
    SaveResult result = saveFontDocument(font.document, path, onlyIf);
    if (result.changedMeanwhile) {
        if (!mayReplace(path,
                        " is no longer the file that was opened: another program has changed or replaced it "
                        "(or removed it). Replace it with the font as it is here?"))
            return false;
        // The user agreed to replace the file, so it is written without a stamp.
        result = saveFontDocument(font.document, path);
    }
    // On failure, the font stays marked as modified and the reason is shown.
    if (!result.saved) {
        tellUser(result.message);
        return false;
    }
    markSaved(font);
    setStatus(result.message.empty() ? "Saved " + shownName(path) : result.message);
    updateTitles();
    return true;
}

bool saveAs() {
    FontEditor* font = currentFont();
    if (!font) return false;
    // The dialog starts at the font's file, or at its new name if it has never been saved.
    const std::string path =
        chooseFile(true, font->document.path.empty() ? font->document.newName : font->document.path);
    return !path.empty() && saveTo(*font, path, std::nullopt);
}

bool save() {
    FontEditor* font = currentFont();
    if (!font) return false;
    if (font->document.path.empty()) return saveAs();
    const bool changed = changedOnDisk(font->document);
    if (changed && !mayReplace(font->document.path,
                               " is no longer the file that was opened: another program has changed or replaced it "
                               "(or removed it). Replace it with the font as it is here?"))
        return false;
    // If the user already agreed to replace a changed file, the stamp is dropped so saveTo does
    // not ask again. Otherwise the stamp from loading still guards against a change between this
    // check and the write.
    return saveTo(*font, font->document.path, changed ? std::nullopt : font->document.loaded);
}

bool mayClose(int number) {
    FontEditor& font = *frame.fonts[static_cast<std::size_t>(number)];
    if (!isModified(font)) return true;
    // The tab is shown first so the user can see which font the question is about.
    selectTab(number);
    const int answer = ask(fontTitle(font) + " has changes that are not saved. Save them?", MB_YESNOCANCEL);
    // Yes counts only if the save succeeds; a failed or cancelled save keeps the tab open.
    if (answer == IDYES) return save();
    return answer == IDNO;
}

void closeTab(int number) {
    // With no font open, `number` is -1 and nothing happens.
    if (number < 0 || !mayClose(number)) return;
    // The views lose their editor before it is freed, so no repaint can reach it.
    frame.hooks.editor = nullptr;
    frame.fonts.erase(frame.fonts.begin() + number);
    SendMessageW(frame.tabs, TCM_DELETEITEM, static_cast<WPARAM>(number), 0);
    // With no fonts left, this makes currentFont() null for showCurrentFont and updateText.
    frame.current = -1;
    if (!frame.fonts.empty()) {
        // The tab that slid into the closed one's place becomes current: closing tab 2 of 3
        // selects min(2, 1) = 1.
        selectTab(std::min(number, static_cast<int>(frame.fonts.size()) - 1));
    } else {
        showCurrentFont();
        updateText(false);
    }
}

void closeFrame() {
    // Stops at the first Cancel; fonts saved by earlier answers stay saved.
    for (int i = 0; i < static_cast<int>(frame.fonts.size()); ++i)
        if (!mayClose(i)) return;
    DestroyWindow(frame.window);
}

void copyGlyphs() {
    if (FontEditor* font = currentFont()) {
        // The copy lives in the frame rather than in a font, so it can be pasted into another tab.
        frame.copied = copySelectedGlyphs(*font);
        setStatus("Copied " + std::to_string(frame.copied.glyphs.size()) + " glyph(s)");
    }
}

void pasteCopied() {
    FontEditor* font = currentFont();
    if (!font || frame.copied.glyphs.empty()) return;
    // pasteGlyphs returns an empty string when it accepts the paste and a reason when it refuses.
    if (const std::string refused = pasteGlyphs(*font, frame.copied); !refused.empty()) tellUser(refused);
}

// The commands of the menus and the keys, each to its step of the core.
void onCommand(WORD command) {
    // Null while no font is open; commands that need a font then do nothing.
    FontEditor* font = currentFont();
    switch (command) {
        case IDM_OPEN:
            // An empty format with asking allowed: openFontTab prompts for a format when the file
            // needs one.
            if (const std::string path = chooseFile(false, {}); !path.empty()) openFontTab(path, {}, true);
            break;
        case IDM_SAVE:
            save();
            break;
        case IDM_SAVE_AS:
            saveAs();
            break;
        case IDM_CLOSE_FONT:
            closeTab(frame.current);
            break;
        case IDM_QUIT:
            closeFrame();
            break;
        case IDM_UNDO:
            if (font) undoEdit(*font);
            break;
        case IDM_REDO:
            if (font) redoEdit(*font);
            break;
        case IDM_COPY_GLYPHS:
            copyGlyphs();
            break;
        case IDM_PASTE_GLYPHS:
            pasteCopied();
            break;
        case IDM_SELECT_ALL:
            if (font) selectAllGlyphs(*font);
            break;
        case IDM_TOGGLE_DOT:
            if (font) toggleDotAtCursor(*font);
            break;
        case IDM_GO_TO:
            goToChosen();
            break;
        case IDM_GO_TEXT:
            SetFocus(frame.text);
            SendMessageW(frame.text, EM_SETSEL, 0, -1);
            break;
        case IDM_ARRAYS:
            showArrays();
            break;
        case IDM_COPY_ARRAYS:
            // Refreshed first, so the copied arrays match the glyphs as they are now.
            refreshArraysPane(frame.arrays);
            copyArraysPane(frame.arrays);
            break;
        case IDM_GO_GRID:
            SetFocus(frame.grid);
            break;
        case IDM_GO_EDITOR:
            SetFocus(frame.dots);
            break;
        case IDM_NEXT_FONT:
            selectTab(frame.current + 1);
            break;
        case IDM_PREVIOUS_FONT:
            selectTab(frame.current - 1);
            break;
        case IDM_ZOOM_IN:
            if (font) setGridZoom(*font, font->grid.zoom + 1);
            break;
        case IDM_ZOOM_OUT:
            if (font) setGridZoom(*font, font->grid.zoom - 1);
            break;
        case IDM_ZOOM_ACTUAL:
            if (font) setGridZoom(*font, 1);
            break;
        default:
            break;
    }
}

void onNotify(const NMHDR& notice) {
    // TCN_SELCHANGE comes after the user picks a tab; the tab control already holds the new
    // selection.
    if (notice.hwndFrom == frame.tabs && notice.code == TCN_SELCHANGE)
        selectTab(static_cast<int>(SendMessageW(frame.tabs, TCM_GETCURSEL, 0, 0)));
}

void onDpiChanged(UINT dpi, const RECT& suggested) {
    frame.dpi = dpi;
    makeFonts();
    // The window takes the rectangle Windows suggests for the new DPI.
    SetWindowPos(frame.window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Layout runs again after the move, so it uses the new DPI even if the size did not change.
    showCurrentFont();
}

HWND createChild(const wchar_t* windowClass, DWORD style, int id) {
    // Each such child is visible, has no extended style, and is placed later by layoutFrame.
    return createChildWindow(0, windowClass, WS_VISIBLE | style, frame.window, id);
}

void onCreate(HWND window) {
    frame.window = window;
    frame.dpi = GetDpiForWindow(window);
    frame.tabs = createChild(WC_TABCONTROLW, WS_CLIPSIBLINGS | TCS_FOCUSNEVER, kTabsId);
    frame.grid = createGridView(window, kGridId, &frame.hooks);
    frame.glyphName = createChild(WC_STATICW, SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, kGlyphNameId);
    frame.dots = createDotView(window, kDotsId, &frame.hooks);
    frame.status = createChild(STATUSCLASSNAMEW, SBARS_SIZEGRIP, kStatusId);
    frame.textLabel = createChild(WC_STATICW, SS_RIGHT, kTextLabelId);
    SetWindowTextW(frame.textLabel, L"Text:");
    frame.text =
        createChildWindow(WS_EX_CLIENTEDGE, WC_EDITW, WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, window, kTextId);
    frame.sources = createChild(WC_STATICW, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, kSourcesId);
    // The preview calls this through `shown` when a glyph is clicked.
    frame.shown.clicked = editTextGlyph;
    frame.preview = createTextPreview(window, kPreviewId, &frame.shown);
    frame.arraysHooks.glyphs = arraysGlyphs;
    frame.arraysHooks.status = setStatus;
    // frame.font is still null at this point; makeFonts below sets the pane's font and sends it to
    // the pane's controls.
    frame.arraysHooks.font = frame.font;
    frame.arrays = createArraysPane(window, kArraysId, &frame.arraysHooks);
    // The tabs lie under the views they hold: below them in the Z order, clipped by them.
    SetWindowPos(frame.tabs, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Hovering a grid cell puts that position's description in the status bar.
    frame.hooks.hovered = [](std::uint32_t index) {
        if (const FontEditor* font = currentFont()) setStatus(describePosition(font->document.format, index));
    };
    frame.hooks.activated = [] { SetFocus(frame.dots); };
    makeFonts();
    // With no font open, this puts the open hint in the status bar.
    updateTitles();
}

LRESULT CALLBACK frameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            onCreate(window);
            return 0;
        case WM_SIZE:
            // Each resize lays everything out again and gives the grid and dot editor their new
            // sizes.
            showCurrentFont();
            return 0;
        case WM_COMMAND:
            if (LOWORD(wParam) == kTextId) {
                // Other notifications from the Text field, such as focus changes, are ignored.
                if (HIWORD(wParam) == EN_CHANGE) updateText(true);
            } else {
                onCommand(LOWORD(wParam));
            }
            return 0;
        case WM_NOTIFY:
            onNotify(*reinterpret_cast<NMHDR*>(lParam));
            return 0;
        case WM_SETFOCUS:
            // When the frame itself gets the keyboard, it passes it on to the grid.
            SetFocus(frame.grid);
            return 0;
        case WM_DPICHANGED:
            // The high word of wParam is the new vertical DPI; lParam points at the suggested
            // window rectangle.
            onDpiChanged(HIWORD(wParam), *reinterpret_cast<RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            // Not passed to DefWindowProcW, which would destroy the window without asking about
            // unsaved fonts.
            closeFrame();
            return 0;
        case WM_DESTROY:
            // Ends runEditFrame's message loop.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// True when the keyboard is in a control that takes typed keys (the Text field, a prompt, a list):
// then only the keys it leaves alone are the window's.
bool focusTakesTyping() {
    HWND focus = GetFocus();
    // Any other focus counts as typing, including the Text field and the arrays pane's controls.
    return focus && focus != frame.window && focus != frame.grid && focus != frame.dots && focus != frame.tabs;
}

}  // namespace

bool createEditFrame(HINSTANCE instance) {
    frame.instance = instance;
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    registerFontViewClasses(instance);
    registerTextViewClasses(instance);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = frameProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_EDIT));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszMenuName = MAKEINTRESOURCEW(IDR_EDIT_MENU);
    windowClass.lpszClassName = kFrameClass;
    // Without the frame class, no window can be made, so the caller gets false.
    if (!RegisterClassExW(&windowClass)) return false;
    frame.keys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_EDIT_KEYS));
    frame.fieldKeys = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_EDIT_FIELD_KEYS));
    // Room for a good part of the grid beside the editor, at the screen's DPI, within the screen.
    const int dpi = static_cast<int>(GetDpiForSystem());
    RECT work{0, 0, 1024, 768};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // At 96 DPI with a 1920 x 1040 work area, the window is 1000 x 640; at 144 DPI it is 1500 x
    // min(960, 936) = 1500 x 936.
    const int width = std::min<int>(MulDiv(1000, dpi, 96), (work.right - work.left) * 9 / 10);
    const int height = std::min<int>(MulDiv(640, dpi, 96), (work.bottom - work.top) * 9 / 10);
    // WS_EX_CONTROLPARENT lets dialog keyboard navigation go into the child controls. onCreate
    // runs inside this call, through WM_CREATE.
    return CreateWindowExW(WS_EX_CONTROLPARENT, kFrameClass, L"karunel-edit", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                           CW_USEDEFAULT, CW_USEDEFAULT, width, height, nullptr, nullptr, instance, nullptr) != nullptr;
}

bool openFontTab(const std::string& path, const std::string& formatText, bool askFormat) {
    std::variant<FontDocument, OpenFailure> opened = openFontDocument(path, formatText);
    // Loops while the file needs a format: each answer is tried in turn, until the file opens, the
    // user cancels, or a failure comes that a format cannot fix.
    while (auto* failure = std::get_if<OpenFailure>(&opened)) {
        if (!failure->needsFormat || !askFormat) {
            // Without asking, the message points to the command-line option for giving a format.
            tellUser(failure->message + (failure->needsFormat ? " (--font-format F)" : ""));
            return false;
        }
        const std::optional<std::string> format = promptLine("Which format?", failure->message);
        if (!format) return false;
        opened = openFontDocument(path, *format);
    }
    try {
        // Running out of memory while building the editor or its tab is reported, and no tab is
        // added.
        addTab(makeFontEditor(std::move(std::get<FontDocument>(opened))));
    } catch (const std::bad_alloc&) {
        tellUser(shownName(path) + ": not enough memory to open it");
        return false;
    }
    return true;
}

bool drawFontTabs(const FontSourceRequest& source, const std::string& sizeOrFormat) {
    std::variant<std::vector<NewFont>, OpenFailure> drawn = drawNewFonts(source, sizeOrFormat);
    if (const auto* failure = std::get_if<OpenFailure>(&drawn)) {
        tellUser(failure->message);
        return false;
    }
    try {
        // Each drawn font becomes its own tab; if memory runs out, the tabs added before that stay
        // open.
        for (NewFont& font : std::get<std::vector<NewFont>>(drawn)) addTab(makeNewFontEditor(std::move(font)));
    } catch (const std::bad_alloc&) {
        tellUser(shownName(source.path) + ": not enough memory to draw it");
        return false;
    }
    return true;
}

int runEditFrame(int show) {
    ShowWindow(frame.window, show);
    UpdateWindow(frame.window);
    if (frame.fonts.empty()) setStatus(kOpenHint);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Worked out again for each message, because the keyboard moves between controls.
        const bool typing = focusTakesTyping();
        // A prompt's own dialog runs its own loop; here only the window's children are routed.
        if (TranslateAcceleratorW(frame.window, typing ? frame.fieldKeys : frame.keys, &message)) continue;
        // Tab and the arrow keys go through the arrays pane's lists as through a dialog's.
        if (IsChild(frame.arrays, message.hwnd) && IsDialogMessageW(frame.arrays, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Returns 0 once WM_QUIT ends the loop, or if GetMessageW fails.
    return 0;
}

void tellUser(const std::string& text) {
    // Warnings from the core and from file operations all go through this box, owned by the frame.
    MessageBoxW(frame.window, wideText(text).c_str(), wideText(kProgram).c_str(), MB_OK | MB_ICONWARNING);
}
