/*
 * A text preview window and an arrays pane, each a child window whose record lives in its user
 * data from WM_NCCREATE to WM_NCDESTROY. The preview paints a PreviewShown layout at its zoom into
 * a DIB. A click there is turned back into a character for the frame's hook. The pane builds its
 * labels, option lists, bytes-per-line edit, read-only output and Copy button when created. Any
 * change in them rebuilds the output from the hooks' glyphs, and Copy puts that output on the
 * clipboard.
 */
#include "karunel-edit/win32/text_views.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "export/export_layout.h"
#include "export/export_names.h"
#include "karunel-edit/win32/child_windows.h"
#include "karunel-edit/win32/dib_pixels.h"
#include "karunel-edit/win32/wide_text.h"

namespace {

constexpr wchar_t kPreviewClass[] = L"KarunelEditPreview";
constexpr wchar_t kPaneClass[] = L"KarunelEditArrays";

// --- the preview ---

struct PreviewWindow {
    // Not owned; read again at every paint and click, so the frame can change what it points at
    // and then invalidate.
    PreviewShown* shown;
    DibPixels pixels;
};

PreviewWindow* previewOf(HWND window) { return windowRecord<PreviewWindow>(window); }

// The whole DIB is filled with the button face colour first. The layout is drawn only into its
// top-left corner, as far as its zoomed size and the client allow. For example, a 200×16 layout at
// zoom 2 in a 300×20 client draws into 300×20 and is cut at the right and bottom.
void paintPreview(HWND window) {
    PAINTSTRUCT paint;
    HDC context = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    PreviewWindow& preview = *previewOf(window);
    if (client.right > 0 && client.bottom > 0 && reserveDibPixels(preview.pixels, client.right, client.bottom)) {
        fillPixels(dibTarget(preview.pixels, 0, 0, client.right, client.bottom), 0, 0, client.right, client.bottom,
                   systemPixelColour(COLOR_BTNFACE));
        const PreviewShown& shown = *preview.shown;
        const int width = std::min<int>(client.right, shown.layout.width * shown.style.zoom);
        const int height = std::min<int>(client.bottom, shown.layout.height * shown.style.zoom);
        if (width > 0 && height > 0)
            drawTextPreview(shown.layout, shown.glyphs, shown.fonts, shown.style,
                            dibTarget(preview.pixels, 0, 0, width, height));
        // Only the invalid part is copied, taken from the same place in the DIB.
        copyDibPixels(preview.pixels, context, paint.rcPaint, paint.rcPaint.left, paint.rcPaint.top);
    }
    EndPaint(window, &paint);
}

LRESULT CALLBACK previewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        // Holds the PreviewShown pointer passed at creation; DefWindowProcW then lets creation go
        // on.
        case WM_NCCREATE:
            SetWindowLongPtrW(
                window, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(new PreviewWindow{
                    static_cast<PreviewShown*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams), {}}));
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_PAINT:
            paintPreview(window);
            return 0;
        case WM_LBUTTONDOWN: {
            const PreviewShown& shown = *previewOf(window)->shown;
            // Click coordinates are client pixels, and the zoom maps them back onto the layout.
            // The hook runs only when a character is there and a hook is set.
            if (const auto character =
                    textPreviewCharacterAt(shown.layout, shown.style.zoom, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
                character && shown.clicked)
                shown.clicked(*character);
            return 0;
        }
        case WM_NCDESTROY:
            // The DIB is released before its record is deleted.
            releaseDibPixels(previewOf(window)->pixels);
            delete previewOf(window);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

// --- the arrays pane ---

// The pane's lists, in the order Tab goes through them.
enum PaneList { kFormatList, kArrangementList, kScanList, kBitsList, kInkList, kNumbersList, kSizeList, kListCount };
// Indexed by PaneList, as are the lists and their ids.
constexpr const char* kListLabels[] = {"Format:", "Arrays:", "Scan:", "Bits:", "Ink:", "Numbers:", "Size:"};
// The lists take ids 100 to 106, so onPaneCommand can tell them from the edit and button by range.
constexpr int kFirstListId = 100;  // the lists' ids follow in PaneList order
constexpr int kPerLineId = 120;
constexpr int kViewId = 121;
constexpr int kCopyId = 122;

struct ArraysPane {
    ArraysPaneHooks* hooks;
    // One label more than lists: the last one names the bytes-per-line edit.
    HWND labels[kListCount + 1];
    HWND lists[kListCount];
    HWND perLine;
    HWND view;
    HWND copy;
    // The bytes of the last output; Copy reports their count, not the text's length.
    std::vector<std::uint8_t> bytes;
    std::string text;  // the output as UTF-8, as karunel-export writes it
    // False until createPaneControls has made and filled every control. Until then WM_COMMAND from
    // the children is ignored, and refreshArraysPane does nothing.
    bool ready = false;
};

ArraysPane* paneOf(HWND window) { return windowRecord<ArraysPane>(window); }

// With an empty Chinese name only the English one is shown; otherwise the Chinese name comes
// first.
std::string chineseFirst(const char* name, const char* chinese) {
    return *chinese ? std::string(chinese) + " " + name : std::string(name);
}

void addItem(HWND list, const std::string& text) {
    // The wide temporary lives until SendMessageW returns, and the combo box keeps its own copy.
    // With no CBS_SORT, items keep the order they were added in, and paneOptions relies on that
    // order.
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wideText(text).c_str()));
}

// Item order is the index paneOptions reads back. Scan item i is kByteOrderNames[i]. Bits are 0
// for the scan's own, 1 for MSB first and 2 for LSB first. Ink is 0 for one and 1 for zero.
// Numbers item i > 0 is kHexStyleNames[i − 1]. Size is 0 for a comment and 1 for #define lines.
// All lists start on their first item.
void fillLists(ArraysPane& pane) {
    for (const PanelFormat& entry : panelFormats()) addItem(pane.lists[kFormatList], entry.label);
    addItem(pane.lists[kArrangementList], "an array a glyph");
    addItem(pane.lists[kArrangementList], "one array, text order");
    for (const ByteOrderName& names : kByteOrderNames)
        addItem(pane.lists[kScanList],
                names.order == ByteOrder::Stored ? "the font's own" : chineseFirst(names.name, names.chinese));
    addItem(pane.lists[kBitsList], "the scan's own");
    for (const LayoutChoiceName& choice : {kMsbFirstName, kLsbFirstName})
        addItem(pane.lists[kBitsList], chineseFirst(choice.name, choice.chinese));
    for (const LayoutChoiceName& choice : {kInkOneName, kInkZeroName})
        addItem(pane.lists[kInkList], std::string(choice.chinese) + " (ink " + choice.name + ")");
    addItem(pane.lists[kNumbersList], "the format's own");
    for (const auto& entry : kHexStyleNames) addItem(pane.lists[kNumbersList], entry.what);
    addItem(pane.lists[kSizeList], "in a comment");
    addItem(pane.lists[kSizeList], "#define lines");
    for (HWND list : pane.lists) SendMessageW(list, CB_SETCURSEL, 0, 0);
}

std::size_t chosen(const ArraysPane& pane, PaneList list) {
    // CB_ERR (−1), for no selection, counts as the first item.
    return static_cast<std::size_t>(std::max<LRESULT>(0, SendMessageW(pane.lists[list], CB_GETCURSEL, 0, 0)));
}

// The options the lists say, as karunel-export's words say them.
ArrayOptions paneOptions(const ArraysPane& pane) {
    ArrayOptions options;
    const PanelFormat& format = panelFormats()[chosen(pane, kFormatList)];
    options.style.format = format.format;
    options.data.memory = format.memory;
    options.arrangement =
        chosen(pane, kArrangementList) == 1 ? ArrayArrangement::TextOrder : ArrayArrangement::PerGlyph;
    if (format.lookup) options.arrangement = ArrayArrangement::Lookup;
    LayoutWords words;
    words.order = kByteOrderNames[chosen(pane, kScanList)].name;
    const std::size_t bits = chosen(pane, kBitsList);
    // For example, bits item 2 gives kLsbFirstName's name, and item 0 gives an empty word for the
    // scan's own order.
    words.bitOrder = bits == 0 ? "" : (bits == 1 ? kMsbFirstName : kLsbFirstName).name;
    words.ink = (chosen(pane, kInkList) == 0 ? kInkOneName : kInkZeroName).name;
    // The lists offer only what the layouts take.
    options.style.layout = readLayout(words).layout.value_or(options.style.layout);
    if (const std::size_t numbers = chosen(pane, kNumbersList); numbers > 0)
        options.data.hex = kHexStyleNames[numbers - 1].choice;
    BOOL read = FALSE;
    options.data.perLine = GetDlgItemInt(GetParent(pane.perLine), kPerLineId, &read, FALSE);
    options.data.sizeDefines = format.format == OutputFormat::C && chosen(pane, kSizeList) == 1;
    return options;
}

// The output as the edit control shows it: its lines end in CR LF.
std::wstring shownLines(const std::string& text) {
    std::string lines;
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') lines += '\r';
        lines += c;
    }
    return wideText(lines);
}

// Rows are the font height plus 8, and each control's row starts at 4 + i × row. A combo box's
// height includes its drop list, so lists get eight rows. For example, tmHeight 16 and an average
// width of 7 give 24-pixel rows, labels at least 56 wide and lists 182 wide. The output fills the
// rest to the right, above a Copy button in the bottom right corner.
void layoutPane(HWND window) {
    ArraysPane& pane = *paneOf(window);
    RECT client;
    GetClientRect(window, &client);
    HDC context = GetDC(window);
    HGDIOBJ previous = SelectObject(context, pane.hooks->font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    // The labels' column is as wide as the widest label in the window's font: an average character
    // width says little of a Chinese UI font's Latin letters.
    int labelWidth = static_cast<int>(metrics.tmAveCharWidth) * 8;
    for (HWND label : pane.labels) {
        wchar_t text[64] = {};
        const int length = GetWindowTextW(label, text, static_cast<int>(std::size(text)));
        SIZE extent{};
        if (length > 0 && GetTextExtentPoint32W(context, text, length, &extent))
            labelWidth = std::max(labelWidth, static_cast<int>(extent.cx) + static_cast<int>(metrics.tmAveCharWidth));
    }
    SelectObject(context, previous);
    ReleaseDC(window, context);
    const int row = static_cast<int>(metrics.tmHeight) + 8;
    const int listWidth = static_cast<int>(metrics.tmAveCharWidth) * 26;
    for (int i = 0; i <= kListCount; ++i) {
        // Labels sit 3 pixels lower and 6 shorter than their row, so their text lines up with the
        // control beside them.
        MoveWindow(pane.labels[i], 4, 4 + i * row + 3, labelWidth, row - 6, TRUE);
        HWND control = i < kListCount ? pane.lists[i] : pane.perLine;
        MoveWindow(control, 4 + labelWidth, 4 + i * row, listWidth, i < kListCount ? row * 8 : row - 2, TRUE);
    }
    const int left = 12 + labelWidth + listWidth;
    const int buttonHeight = row;
    MoveWindow(pane.view, left, 4, std::max(0, static_cast<int>(client.right) - left - 4),
               std::max(0, static_cast<int>(client.bottom) - buttonHeight - 12), TRUE);
    // Copy never starts left of the output's edge, even in a narrow pane.
    MoveWindow(pane.copy, std::max(left, static_cast<int>(client.right) - 4 - labelWidth),
               client.bottom - buttonHeight - 4, labelWidth, buttonHeight, TRUE);
}

HWND paneChild(HWND window, const wchar_t* windowClass, const wchar_t* text, DWORD style, int id) {
    // Only edit controls get a sunken edge. Labels pass id −1, since no command from them is read.
    HWND child = createChildWindow(windowClass == std::wstring_view(WC_EDITW) ? WS_EX_CLIENTEDGE : 0, windowClass,
                                   WS_VISIBLE | style, window, id);
    SetWindowTextW(child, text);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(paneOf(window)->hooks->font), FALSE);
    return child;
}

// Each label is made just before its list, and the edit, output and button follow. Tab moves
// through WS_TABSTOP children in the order they were made, so this order is PaneList's Tab order.
void createPaneControls(HWND window) {
    ArraysPane& pane = *paneOf(window);
    for (int i = 0; i < kListCount; ++i) {
        pane.labels[i] = paneChild(window, WC_STATICW, wideText(kListLabels[i]).c_str(), SS_RIGHT, -1);
        pane.lists[i] =
            paneChild(window, WC_COMBOBOXW, L"", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, kFirstListId + i);
    }
    pane.labels[kListCount] = paneChild(window, WC_STATICW, L"Bytes a line:", SS_RIGHT, -1);
    pane.perLine = paneChild(window, WC_EDITW, L"0", ES_NUMBER | WS_TABSTOP, kPerLineId);
    pane.view = paneChild(
        window, WC_EDITW, L"",
        ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL | WS_TABSTOP, kViewId);
    pane.copy = paneChild(window, WC_BUTTONW, L"&Copy", BS_PUSHBUTTON | WS_TABSTOP, kCopyId);
    fillLists(pane);
    // Set only after fillLists, so commands sent while the children were made and filled do not
    // rebuild the output.
    pane.ready = true;
}

void onPaneCommand(HWND window, int id, int notification) {
    // A new selection in any list, or any edit of the bytes-per-line field, rebuilds the output; a
    // click on Copy copies it.
    if ((id >= kFirstListId && id < kFirstListId + kListCount && notification == CBN_SELCHANGE) ||
        (id == kPerLineId && notification == EN_CHANGE))
        refreshArraysPane(window);
    else if (id == kCopyId && notification == BN_CLICKED)
        copyArraysPane(window);
}

LRESULT CALLBACK paneProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE:
            // Only the hooks pointer is known at this point; the controls are made at WM_CREATE,
            // once this record can be found.
            SetWindowLongPtrW(
                window, GWLP_USERDATA,
                reinterpret_cast<LONG_PTR>(new ArraysPane{
                    static_cast<ArraysPaneHooks*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams),
                    {},
                    {},
                    nullptr,
                    nullptr,
                    nullptr,
                    {},
                    {},
                    false}));
            return DefWindowProcW(window, message, wParam, lParam);
        case WM_CREATE:
            createPaneControls(window);
            return 0;
        case WM_SIZE:
            layoutPane(window);
            return 0;
        case WM_COMMAND:
            if (paneOf(window)->ready) onPaneCommand(window, LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NCDESTROY:
            delete paneOf(window);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

void registerTextViewClasses(HINSTANCE instance) {
    registerChildClass(instance, kPreviewClass, previewProc, IDC_ARROW);
    // The button-face background makes the gaps between the pane's controls match them.
    registerChildClass(instance, kPaneClass, paneProc, IDC_ARROW, GetSysColorBrush(COLOR_BTNFACE));
}

HWND createTextPreview(HWND parent, int id, PreviewShown* shown) {
    return createChildWindow(0, kPreviewClass, WS_VISIBLE | WS_CLIPSIBLINGS, parent, id, shown);
}

// Hidden until it is asked for; its lists take Tab as a dialog's do.
HWND createArraysPane(HWND parent, int id, ArraysPaneHooks* hooks) {
    // Made without WS_VISIBLE. WS_EX_CONTROLPARENT lets dialog navigation enter the pane's
    // children, and WS_CLIPCHILDREN keeps the pane's background off them.
    return createChildWindow(WS_EX_CONTROLPARENT, kPaneClass, WS_CLIPSIBLINGS | WS_CLIPCHILDREN, parent, id, hooks);
}

void refreshArraysPane(HWND window) {
    ArraysPane& pane = *paneOf(window);
    if (!pane.ready) return;
    // A missing glyphs hook gives empty input rather than no output.
    const std::vector<PanelGlyph> shown = pane.hooks->glyphs ? pane.hooks->glyphs() : std::vector<PanelGlyph>{};
    const ArrayOptions options = paneOptions(pane);
    const ArrayOutput output = arrayPanelOutput(shown, options);
    pane.bytes = output.bytes;
    // The text is built from the bytes even when there is an error. The view then shows the error
    // instead, and Copy is disabled so that text cannot reach the clipboard.
    pane.text = arrayPanelText(pane.bytes, options.style.format);
    // The size list means something only for C output.
    EnableWindow(pane.lists[kSizeList], options.style.format == OutputFormat::C);
    EnableWindow(pane.copy, output.error.empty());
    SetWindowTextW(pane.view, shownLines(output.error.empty() ? pane.text : output.error).c_str());
}

bool copyArraysPane(HWND window) {
    ArraysPane& pane = *paneOf(window);
    // Nothing is copied while the last output had an error, or while another window holds the
    // clipboard.
    if (!IsWindowEnabled(pane.copy) || !OpenClipboard(window)) return false;
    const std::wstring text = wideText(pane.text);
    // One more wide character than the text, for the terminating null that std::copy writes from
    // c_str.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    bool copied = false;
    if (memory) {
        auto* target = static_cast<wchar_t*>(GlobalLock(memory));
        std::copy(text.c_str(), text.c_str() + text.size() + 1, target);
        GlobalUnlock(memory);
        EmptyClipboard();
        // Once SetClipboardData succeeds, the system owns the memory; it is freed here only when
        // that call fails.
        copied = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
        if (!copied) GlobalFree(memory);
    }
    CloseClipboard();
    if (copied && pane.hooks->status)
        pane.hooks->status("Copied the output, " + std::to_string(pane.bytes.size()) + " bytes");
    return copied;
}

// The format list, the first in Tab order, for the frame to focus when it shows the pane.
HWND arraysPaneFirstControl(HWND window) { return paneOf(window)->lists[kFormatList]; }
