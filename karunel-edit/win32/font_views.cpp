/*
 * Two child window classes, the glyph grid and the dot editor, turn Win32 input into calls on the
 * editor core and paint what the core draws. Each window keeps a ViewState record in its user data
 * from WM_NCCREATE to WM_NCDESTROY, built from the hooks passed at creation. Painting has the core
 * draw into a reused DIB, which is then copied to the screen. The grid keeps label strips on its
 * left and top, sized from the label font, and moves every viewport coordinate by them before the
 * core sees it. While the hooks hold no editor, both views paint a plain background and send no
 * input to the core.
 */
#include "karunel-edit/win32/font_views.h"

#include <windowsx.h>

#include <algorithm>

#include "editor/editor_drawing.h"
#include "karunel-edit/win32/child_windows.h"
#include "karunel-edit/win32/dib_pixels.h"
#include "karunel-edit/win32/wide_text.h"

namespace {

constexpr wchar_t kGridClass[] = L"KarunelEditGrid";
constexpr wchar_t kDotClass[] = L"KarunelEditDots";

// What each view keeps: its hooks and the pixels it draws into.
struct ViewState {
    // Not owned: the frame changes its editor with the tab, and both procedures read it again on
    // every message.
    FontViewHooks* hooks;
    // Sized again by reserveDibPixels before each paint and released when the window is destroyed.
    DibPixels pixels;
};

ViewState* stateOf(HWND window) { return windowRecord<ViewState>(window); }

// Each view's record, made as it is created and gone with it; true for the messages that did it.
bool keepViewState(HWND view, UINT message, LPARAM lParam) {
    // The create parameter is the hooks pointer that createGridView or createDotView passed.
    // Returning true sends the message on to DefWindowProcW, which lets creation go on.
    if (message == WM_NCCREATE) {
        auto* hooks = static_cast<FontViewHooks*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new ViewState{hooks, {}}));
        return true;
    }
    if (message == WM_NCDESTROY) {
        releaseDibPixels(stateOf(view)->pixels);
        delete stateOf(view);
        return true;
    }
    return false;
}
// Dereferences the record and its hooks without a check, so it is used only on a window that has
// been created; the result is null while no font is open.
FontEditor* editorOf(HWND window) { return stateOf(window)->hooks->editor; }

// The header strips around the grid's viewport, from the label font's size.
POINT headerSize(HWND grid) {
    HDC context = GetDC(grid);
    HGDIOBJ previous = SelectObject(context, stateOf(grid)->hooks->labelFont);
    SIZE text{};
    GetTextExtentPoint32W(context, L"FFW", 3, &text);
    SelectObject(context, previous);
    ReleaseDC(grid, context);
    return {text.cx, text.cy + 4};
}

void setScrollBar(HWND grid, int bar, int most, int page, int position) {
    // SIF_DISABLENOSCROLL leaves the bar shown but disabled when everything fits, rather than
    // hiding it.
    SCROLLINFO info{sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    // The highest thumb position is nMax − nPage + 1, so with most 300 and page 100 the range is
    // 0..399 and the thumb stops at 300.
    info.nMax = most + page - 1;  // the bar's range covers the page too
    info.nPage = static_cast<UINT>(page);
    info.nPos = position;
    SetScrollInfo(grid, bar, &info, TRUE);
}

// Where a scroll code takes the grid's offset along one bar.
int scrolledTo(HWND grid, int bar, WORD code, int current, int step, int page, int most) {
    SCROLLINFO info{sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    GetScrollInfo(grid, bar, &info);
    switch (code) {
        case SB_LINEUP:
            return current - step;
        case SB_LINEDOWN:
            return current + step;
        case SB_PAGEUP:
            return current - page;
        case SB_PAGEDOWN:
            return current + page;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            return info.nTrackPos;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return most;
        default:
            return current;
    }
}

// Fills the left, top and corner strips, then draws the labels the core places. The core gives row
// labels in viewport coordinates, so they move down by margins.y and stay 2 pixels short of the
// viewport edge. Column labels move right by margins.x and may run past their rectangles. The
// lambda lets the core measure a label in the selected font when it spaces the columns.
void paintHeaders(HWND grid, HDC context, const FontEditor& editor, const RECT& client, POINT margins) {
    const RECT rows{0, margins.y, margins.x, client.bottom};
    const RECT columns{margins.x, 0, client.right, margins.y};
    const RECT corner{0, 0, margins.x, margins.y};
    for (const RECT& strip : {rows, columns, corner}) FillRect(context, &strip, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ previous = SelectObject(context, stateOf(grid)->hooks->labelFont);
    SetBkMode(context, TRANSPARENT);
    SetTextColor(context, GetSysColor(COLOR_BTNTEXT));
    TEXTMETRICW metrics{};
    GetTextMetricsW(context, &metrics);
    for (const GridLabel& label :
         gridRowLabels(editor, margins.x, client.bottom - margins.y, static_cast<int>(metrics.tmHeight))) {
        RECT place{label.place.left, label.place.top + margins.y, label.place.right - 2,
                   label.place.bottom + margins.y};
        const std::wstring text = wideText(label.text);
        DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &place, DT_RIGHT | DT_TOP | DT_SINGLELINE);
    }
    const auto textWidth = [context](const std::string& text) {
        const std::wstring wide = wideText(text);
        SIZE size{};
        GetTextExtentPoint32W(context, wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
    };
    for (const GridLabel& label : gridColumnLabels(editor, client.right - margins.x, margins.y, textWidth)) {
        RECT place{label.place.left + margins.x, label.place.top, label.place.right + margins.x, label.place.bottom};
        const std::wstring text = wideText(label.text);
        DrawTextW(context, text.c_str(), static_cast<int>(text.size()), &place,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
    }
    SelectObject(context, previous);
}

// The cells meeting the part of the viewport to paint, drawn by the core and copied.
void paintGrid(HWND grid) {
    PAINTSTRUCT paint;
    HDC context = BeginPaint(grid, &paint);
    RECT client;
    GetClientRect(grid, &client);
    FontEditor* editor = editorOf(grid);
    if (!editor) {
        FillRect(context, &paint.rcPaint, GetSysColorBrush(COLOR_APPWORKSPACE));
        EndPaint(grid, &paint);
        return;
    }
    const POINT margins = headerSize(grid);
    paintHeaders(grid, context, *editor, client, margins);
    RECT area;
    const RECT viewport{margins.x, margins.y, client.right, client.bottom};
    ViewState& state = *stateOf(grid);
    if (IntersectRect(&area, &paint.rcPaint, &viewport) &&
        reserveDibPixels(state.pixels, area.right - area.left, area.bottom - area.top)) {
        const Rect cells{area.left - margins.x, area.top - margins.y, area.right - margins.x, area.bottom - margins.y};
        drawGridGlyphs(*editor, cells);  // a new font's glyphs are drawn as they come into view
        drawGridArea(*editor, dibTarget(state.pixels, 0, 0, cells.right - cells.left, cells.bottom - cells.top), cells);
        copyDibPixels(state.pixels, context, area, 0, 0);
    }
    EndPaint(grid, &paint);
}

// The whole client is drawn every time, and only rcPaint is copied, at the same offset in the DIB.
// The focus flag lets the core draw a solid cursor only while the keyboard is here. With no
// editor, an empty client or no DIB, the view is filled with the button face colour.
void paintDots(HWND dots) {
    PAINTSTRUCT paint;
    HDC context = BeginPaint(dots, &paint);
    RECT client;
    GetClientRect(dots, &client);
    FontEditor* editor = editorOf(dots);
    ViewState& state = *stateOf(dots);
    if (!editor || client.right <= 0 || client.bottom <= 0 ||
        !reserveDibPixels(state.pixels, client.right, client.bottom)) {
        FillRect(context, &paint.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    } else {
        drawDotEditor(*editor, dibTarget(state.pixels, 0, 0, client.right, client.bottom),
                      systemPixelColour(COLOR_BTNFACE), GetFocus() == dots);
        copyDibPixels(state.pixels, context, paint.rcPaint, paint.rcPaint.left, paint.rcPaint.top);
    }
    EndPaint(dots, &paint);
}

// The core's view size leaves out the headers and never goes below 0. Its scroll ranges depend on
// that size, so the bars are set again before the repaint.
void resizeGrid(HWND grid) {
    FontEditor* editor = editorOf(grid);
    if (!editor) return;
    RECT client;
    GetClientRect(grid, &client);
    const POINT margins = headerSize(grid);
    setGridViewSize(*editor, std::max<int>(0, client.right - margins.x), std::max<int>(0, client.bottom - margins.y));
    refreshGridView(grid);
}

// Only the axis of the message moves; the other keeps the core's current offset.
void scrollGrid(HWND grid, int bar, WORD code) {
    FontEditor* editor = editorOf(grid);
    if (!editor) return;
    const GridScrollRanges ranges = gridScrollRanges(*editor);
    if (bar == SB_HORZ)
        scrollGridTo(*editor,
                     scrolledTo(grid, bar, code, editor->grid.scrollX, ranges.stepX, ranges.pageX, ranges.maxX),
                     editor->grid.scrollY);
    else
        scrollGridTo(*editor, editor->grid.scrollX,
                     scrolledTo(grid, bar, code, editor->grid.scrollY, ranges.stepY, ranges.pageY, ranges.maxY));
}

// Ctrl+wheel changes the zoom by exactly one per message, whatever the delta's size. Otherwise a
// WHEEL_DELTA of 120 scrolls three steps, and positive deltas scroll up. For example, delta 120
// with stepY 16 moves scrollY by −48, and a finer delta of 40 moves it by −16 through integer
// division.
void wheelGrid(HWND grid, short delta) {
    FontEditor* editor = editorOf(grid);
    if (!editor) return;
    if (heldModifiers().control) {
        setGridZoom(*editor, editor->grid.zoom + (delta > 0 ? 1 : -1));
        return;
    }
    const GridScrollRanges ranges = gridScrollRanges(*editor);
    scrollGridTo(*editor, editor->grid.scrollX, editor->grid.scrollY - delta * 3 * ranges.stepY / WHEEL_DELTA);
}

// The pointer's place in the grid's viewport.
POINT inViewport(HWND grid, LPARAM place) {
    const POINT margins = headerSize(grid);
    return {GET_X_LPARAM(place) - margins.x, GET_Y_LPARAM(place) - margins.y};
}

// State can be null for messages that come before WM_NCCREATE; the editor is then null as well.
LRESULT CALLBACK gridProc(HWND grid, UINT message, WPARAM wParam, LPARAM lParam) {
    if (keepViewState(grid, message, lParam)) return DefWindowProcW(grid, message, wParam, lParam);
    ViewState* state = stateOf(grid);
    FontEditor* editor = state ? state->hooks->editor : nullptr;
    switch (message) {
        case WM_PAINT:
            paintGrid(grid);
            return 0;
        case WM_SIZE:
            resizeGrid(grid);
            return 0;
        case WM_HSCROLL:
            scrollGrid(grid, SB_HORZ, LOWORD(wParam));
            return 0;
        case WM_VSCROLL:
            scrollGrid(grid, SB_VERT, LOWORD(wParam));
            return 0;
        case WM_MOUSEWHEEL:
            wheelGrid(grid, GET_WHEEL_DELTA_WPARAM(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            // Focus is taken even with no font open, so the keyboard reaches the grid.
            SetFocus(grid);
            if (editor) {
                // Capture keeps moves and the release coming while a drag leaves the window.
                SetCapture(grid);
                const POINT at = inViewport(grid, lParam);
                gridPress(*editor, at.x, at.y, heldModifiers());
            }
            return 0;
        case WM_MOUSEMOVE:
            if (editor) {
                const POINT at = inViewport(grid, lParam);
                // The hover hook is called only when the core names a position and the frame has
                // set the hook.
                if (const auto hovered = gridPointerMove(*editor, at.x, at.y, (wParam & MK_LBUTTON) != 0);
                    hovered && state->hooks->hovered)
                    state->hooks->hovered(*hovered);
            }
            return 0;
        case WM_LBUTTONUP:
            // Capture is released whether or not an editor is shown.
            ReleaseCapture();
            if (editor) gridRelease(*editor);
            return 0;
        case WM_KEYDOWN: {
            // gridKey sets this when the key asks to edit the current glyph. The hook runs only
            // when the key was handled, it was set, and the frame gave a hook.
            bool activated = false;
            if (editor && gridKey(*editor, editKeyOf(wParam), heldModifiers(), activated) && activated &&
                state->hooks->activated)
                state->hooks->activated();
            return 0;
        }
        case WM_GETDLGCODE:
            // Asking for arrows and characters keeps dialog-style navigation from taking those
            // keys from the view.
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return DefWindowProcW(grid, message, wParam, lParam);
    }
}

LRESULT CALLBACK dotProc(HWND dots, UINT message, WPARAM wParam, LPARAM lParam) {
    if (keepViewState(dots, message, lParam)) return DefWindowProcW(dots, message, wParam, lParam);
    ViewState* state = stateOf(dots);
    FontEditor* editor = state ? state->hooks->editor : nullptr;
    switch (message) {
        case WM_PAINT:
            paintDots(dots);
            return 0;
        case WM_SIZE:
            if (editor) {
                // The client size goes straight into the core's dot view size. The repaint follows
                // even without an editor.
                editor->dotViewWidth = LOWORD(lParam);
                editor->dotViewHeight = HIWORD(lParam);
            }
            InvalidateRect(dots, nullptr, FALSE);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            InvalidateRect(dots, nullptr, FALSE);  // the cursor is solid only with the keyboard
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(dots);
            if (editor) {
                SetCapture(dots);
                dotPress(*editor, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            }
            return 0;
        case WM_MOUSEMOVE:
            // Moves without the left button are ignored here, unlike in the grid, which reports
            // hovering.
            if (editor && (wParam & MK_LBUTTON)) dotPointerMove(*editor, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
        // Losing capture to another window ends a stroke as a button-up does. ReleaseCapture here
        // sends WM_CAPTURECHANGED back into this procedure before it returns, so one button-up can
        // come in twice. dotRelease is called only while editor->stroke.active holds.
        case WM_CAPTURECHANGED:
            if (GetCapture() == dots) ReleaseCapture();
            if (editor && editor->stroke.active) dotRelease(*editor);
            return 0;
        case WM_KEYDOWN:
            if (editor) dotKey(*editor, editKeyOf(wParam), heldModifiers());
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            return DefWindowProcW(dots, message, wParam, lParam);
    }
}

}  // namespace

void registerFontViewClasses(HINSTANCE instance) {
    // The grid gets the arrow cursor, and the dot editor the cross for placing dots.
    registerChildClass(instance, kGridClass, gridProc, IDC_ARROW);
    registerChildClass(instance, kDotClass, dotProc, IDC_CROSS);
}

// Both views take the keyboard, and are clipped by the tabs' neighbours.
HWND createGridView(HWND parent, int id, FontViewHooks* hooks) {
    // Only the grid has scroll bars; refreshGridView keeps them in step with the core.
    return createChildWindow(0, kGridClass, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | WS_HSCROLL | WS_VSCROLL, parent,
                             id, hooks);
}

HWND createDotView(HWND parent, int id, FontViewHooks* hooks) {
    return createChildWindow(0, kDotClass, WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, parent, id, hooks);
}

void refreshGridView(HWND grid) {
    // Bars change only with a font open, but the view is always invalidated so its no-font
    // background is repainted.
    if (FontEditor* editor = editorOf(grid)) {
        const GridScrollRanges ranges = gridScrollRanges(*editor);
        setScrollBar(grid, SB_HORZ, ranges.maxX, ranges.pageX, editor->grid.scrollX);
        setScrollBar(grid, SB_VERT, ranges.maxY, ranges.pageY, editor->grid.scrollY);
    }
    InvalidateRect(grid, nullptr, FALSE);
}

POINT gridHeaderSize(HWND grid) { return headerSize(grid); }

// Keys not listed come back as EditKey::Other, which the core receives like the others.
EditKey editKeyOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_LEFT:
            return EditKey::Left;
        case VK_RIGHT:
            return EditKey::Right;
        case VK_UP:
            return EditKey::Up;
        case VK_DOWN:
            return EditKey::Down;
        case VK_PRIOR:
            return EditKey::PageUp;
        case VK_NEXT:
            return EditKey::PageDown;
        case VK_HOME:
            return EditKey::Home;
        case VK_END:
            return EditKey::End;
        case VK_RETURN:
            return EditKey::Enter;
        default:
            return EditKey::Other;
    }
}

EditModifiers heldModifiers() {
    // GetKeyState's high bit makes the value negative while the key is down. It gives the state as
    // of the message being handled, not the live keyboard.
    return {GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}
