// karunel_driver: works Karunel's dialog from a second Win32 process, as another program or a user
// would, and prints what the dialog shows. Runs in the same Wine prefix as karunel.exe.
//
//   karunel_driver [COMMAND]...      each argument is one command
//   karunel_driver < commands        one command per line
//
// Every command prints its result lines and then "ok", or one line "error <why>". Byte strings go
// both ways as hex (GB2312 bytes), so no code page stands between the test and the dialog.
//
//   find [ms]                 wait for the visible dialog; prints "dialog <pid>"
//   settext [hex]             set the character field's text, as typing or pasting does
//   scroll <action> [pos]     WM_HSCROLL: lineleft lineright pageleft pageright thumbposition
//                             thumbtrack endscroll, or an action number
//   click                     press the export button (waits until the press is handled)
//   postclick                 press it without waiting (a message box may stop the dialog)
//   key enter|escape          post the key to the field; the dialog's own loop handles it later,
//                             in the order posted
//   close                     post WM_CLOSE, as the close box does
//   state                     field, index, font (hex), pos, range
//   layout                    client size, the client origin and the window's rectangle on the
//                             screen, each control's rectangle in client pixels, and the
//                             button-face colour
//   capture <file>            the client area's pixels as a binary PPM, once they have settled
//   capturecontrol <id> <file>  the same for one control's client area
//   drawtext <id> <file>      the control's text drawn by GDI in the dialog's font on one line
//                             from the left, in a memory DC of the control's client size (PPM)
//   textfit <id>              "textfit <text hex> <extent w> <extent h> <client w> <client h>":
//                             the text's extent in the dialog's font in the control's own DC
//   msgbox [ms]               wait for an "err" message box, print "msgbox <owner: none, dialog
//                             or other> <text hex> <button ids>" and press OK; "msgbox absent"
//   hold <file> / release     keep a file open with no sharing / close it
//   holdfor <ms> <file>       keep a file open with no sharing for <ms> milliseconds, then close
//                             it, as another program's write does; returns at once
//   resources                 the dialog process's GDI and USER objects and memory
//   drag <count>              bare thumb-track loop over positions 0, 1, ... (wraps at the range end);
//                             prints "ms_per_message"
//   getpos <count>            bare SBM_GETPOS loop, the round-trip baseline; prints "ms_per_message"
#include <windows.h>
// psapi.h and winternl.h need the types windows.h declares.
#include <psapi.h>
#include <winternl.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kCharEditId = 1000;
constexpr int kIndexScrollId = 1001;
constexpr int kIndexLabelId = 1002;
constexpr int kFontLabelId = 1003;
constexpr int kExportButtonId = IDOK;
constexpr int kMessageBoxTextId = 0xFFFF;
constexpr UINT kSendTimeoutMs = 10000;

struct DriverSession {
    HWND dialog = nullptr;
    HANDLE heldFile = INVALID_HANDLE_VALUE;
};

struct CommandError {
    std::string why;
};

// Writes one result line at once, so a reader on the pipe sees it without waiting.
void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The bytes as lower-case hex pairs, no separators.
std::string hexOf(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// Decodes "b0a1" (spaces allowed) into bytes; throws on anything that is not whole hex pairs.
std::string bytesOfHex(const std::string& hex) {
    std::string compact;
    for (char c : hex)
        if (c != ' ') compact += c;
    if (compact.size() % 2 != 0) throw CommandError{"odd number of hex digits"};
    std::string bytes;
    for (size_t i = 0; i < compact.size(); i += 2) {
        char* end = nullptr;
        std::string pair = compact.substr(i, 2);
        long value = std::strtol(pair.c_str(), &end, 16);
        if (end != pair.c_str() + 2) throw CommandError{"not hex: " + pair};
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// The window's class name ("#32770" for dialogs, "Button", ...).
std::string windowClass(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The window's text through WM_GETTEXT, which reaches into the other process.
std::string windowText(HWND window) {
    char text[512] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kSendTimeoutMs,
                        &length);
    return std::string(text, length);
}

struct WindowSearch {
    std::string caption;
    bool captionIsPrefix;
    HWND found;
};

// EnumWindows callback: stops at the first visible dialog whose caption matches the search.
BOOL CALLBACK matchTopLevel(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<WindowSearch*>(context);
    if (!IsWindowVisible(window) || windowClass(window) != "#32770") return TRUE;
    std::string text = windowText(window);
    bool matches = search->captionIsPrefix ? text.rfind(search->caption, 0) == 0 : text == search->caption;
    if (!matches) return TRUE;
    search->found = window;
    return FALSE;
}

// Polls for a visible top-level dialog-class window whose caption matches; null after `timeoutMs`.
HWND waitForDialogWindow(const std::string& caption, bool captionIsPrefix, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        WindowSearch search{caption, captionIsPrefix, nullptr};
        EnumWindows(matchTopLevel, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(20);
    }
}

// The main dialog of this session, looked up once; throws when it does not show up.
HWND mainDialog(DriverSession& session, DWORD timeoutMs = 15000) {
    if (session.dialog && IsWindow(session.dialog)) return session.dialog;
    session.dialog = waitForDialogWindow("Karunel", true, timeoutMs);
    if (!session.dialog) throw CommandError{"no Karunel dialog"};
    return session.dialog;
}

// The dialog's control `id`; throws when there is none.
HWND control(DriverSession& session, int id) {
    HWND item = GetDlgItem(mainDialog(session), id);
    if (!item) throw CommandError{"no control " + std::to_string(id)};
    return item;
}

// Sends a message and returns its result; throws when the window does not answer in time.
LRESULT sendOrFail(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result))
        throw CommandError{"message " + std::to_string(message) + " not answered"};
    return static_cast<LRESULT>(result);
}

// The id of the process that owns the dialog.
DWORD dialogProcessId(DriverSession& session) {
    DWORD processId = 0;
    GetWindowThreadProcessId(mainDialog(session), &processId);
    return processId;
}

// The SB_ action of a name such as "lineleft", or of a number; nothing for anything else.
std::optional<WORD> scrollActionOf(const std::string& name) {
    static const std::pair<const char*, WORD> names[] = {{"lineleft", SB_LINELEFT},
                                                         {"lineright", SB_LINERIGHT},
                                                         {"pageleft", SB_PAGELEFT},
                                                         {"pageright", SB_PAGERIGHT},
                                                         {"thumbposition", SB_THUMBPOSITION},
                                                         {"thumbtrack", SB_THUMBTRACK},
                                                         {"left", SB_LEFT},
                                                         {"right", SB_RIGHT},
                                                         {"endscroll", SB_ENDSCROLL}};
    for (const auto& [text, action] : names)
        if (name == text) return action;
    char* end = nullptr;
    long number = std::strtol(name.c_str(), &end, 0);
    if (!name.empty() && *end == 0 && number >= 0 && number <= 0xFFFF) return static_cast<WORD>(number);
    return std::nullopt;
}

// Sends WM_HSCROLL as the scroll bar does, with its handle in lParam.
void scroll(DriverSession& session, WORD action, WORD position) {
    sendOrFail(mainDialog(session), WM_HSCROLL, MAKEWPARAM(action, position),
               reinterpret_cast<LPARAM>(control(session, kIndexScrollId)));
}

// Prints the field's and both labels' bytes, the thumb position and the range.
void printState(DriverSession& session) {
    printLine("field " + hexOf(windowText(control(session, kCharEditId))));
    printLine("index " + hexOf(windowText(control(session, kIndexLabelId))));
    printLine("font " + hexOf(windowText(control(session, kFontLabelId))));
    HWND bar = control(session, kIndexScrollId);
    INT minimum = 0, maximum = 0;
    LRESULT position = sendOrFail(bar, SBM_GETPOS, 0, 0);
    sendOrFail(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    printLine("pos " + std::to_string(position));
    printLine("range " + std::to_string(minimum) + " " + std::to_string(maximum));
}

// "left top right bottom".
std::string rectText(const RECT& rect) {
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right) + " " +
           std::to_string(rect.bottom);
}

// Prints the client size, where the dialog is on the screen, the controls' rectangles in client
// pixels and the button-face colour.
void printLayout(DriverSession& session) {
    HWND dialog = mainDialog(session);
    RECT client{};
    GetClientRect(dialog, &client);
    printLine("client " + std::to_string(client.right) + " " + std::to_string(client.bottom));
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    printLine("origin " + std::to_string(origin.x) + " " + std::to_string(origin.y));
    RECT frame{};
    GetWindowRect(dialog, &frame);
    printLine("window " + rectText(frame));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    printLine("btnface " + std::to_string(GetRValue(face)) + " " + std::to_string(GetGValue(face)) + " " +
              std::to_string(GetBValue(face)));
    for (int id : {kCharEditId, kIndexScrollId, kIndexLabelId, kFontLabelId, kExportButtonId}) {
        RECT rect{};
        GetWindowRect(control(session, id), &rect);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        printLine("control " + std::to_string(id) + " " + rectText(rect));
    }
}

// A 32-bit DIB of `width` x `height` with its top row first, as GetDIBits fills it for a picture.
BITMAPINFO topDownPixels(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// The client area's pixels of a top-level `window` (0x00RRGGBB, top row first), copied from its
// window DC into a 32-bit DIB. (PrintWindow gives a blank picture under Wine; a window DC copy
// does not.)
std::vector<std::uint32_t> grabClient(HWND window, int width, int height) {
    BITMAPINFO info = topDownPixels(width, height);
    HDC windowDc = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memoryDc, bitmap);
    BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    SelectObject(memoryDc, previous);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    GetDIBits(memoryDc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(window, windowDc);
    return pixels;
}

// Writes 0x00RRGGBB pixels, top row first, as a binary PPM.
void writePpm(const std::string& path, int width, int height, const std::vector<std::uint32_t>& pixels) {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) throw CommandError{"cannot write " + path};
    std::fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (std::uint32_t pixel : pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16), static_cast<unsigned char>(pixel >> 8),
                                      static_cast<unsigned char>(pixel)};
        std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
}

// Writes the client area of `window` (the dialog or one of its controls) as a binary PPM, as it
// stands once the dialog has painted and settled. A control's pixels are cut from the dialog's:
// another process's window DC of a control gives black under Wine, the dialog's does not.
void captureClient(DriverSession& session, HWND window, const std::string& path) {
    HWND dialog = mainDialog(session);
    // A glyph drawn on the canvas reaches the window with the next paint: have it now. The dialog
    // process then hands its pixels to the X server when it next goes idle, which another
    // process cannot wait for; so copy until two copies a moment apart agree.
    UpdateWindow(dialog);
    sendOrFail(dialog, WM_NULL, 0, 0);
    RECT client{};
    GetClientRect(dialog, &client);
    const int width = client.right, height = client.bottom;
    std::vector<std::uint32_t> pixels = grabClient(dialog, width, height);
    for (int attempt = 0; attempt < 100; ++attempt) {
        Sleep(30);
        std::vector<std::uint32_t> again = grabClient(dialog, width, height);
        if (again == pixels) break;
        pixels = std::move(again);
    }

    RECT part{};
    GetClientRect(window, &part);
    MapWindowPoints(window, dialog, reinterpret_cast<POINT*>(&part), 2);
    IntersectRect(&part, &part, &client);
    const int partWidth = part.right - part.left, partHeight = part.bottom - part.top;
    std::vector<std::uint32_t> cut;
    cut.reserve(static_cast<size_t>(partWidth) * partHeight);
    for (int y = part.top; y < part.bottom; ++y)
        cut.insert(cut.end(), pixels.begin() + y * width + part.left, pixels.begin() + y * width + part.right);
    writePpm(path, partWidth, partHeight, cut);
    printLine("captured " + std::to_string(partWidth) + " " + std::to_string(partHeight));
}

// The font the dialog manager makes from the template's FONT line (8 points, "System") for the
// dialog and all its controls. Fonts belong to the process that made them, so the driver makes
// its own the same way; drawtext shows whether it draws as the controls' font does.
HFONT createDialogFont(HDC dc) {
    constexpr int kPoints = 8;
    const int pixels = MulDiv(kPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
    return CreateFontA(-pixels, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FF_DONTCARE, "System");
}

// Prints "textfit <text hex> <extent width> <extent height> <client width> <client height>": the
// size of the control's text in the dialog's font, measured in the control's own DC, and the
// room the control has for it.
void printTextFit(DriverSession& session, int id) {
    HWND item = control(session, id);
    const std::string text = windowText(item);
    HDC dc = GetDC(item);
    HFONT font = createDialogFont(dc);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    SelectObject(dc, previous);
    DeleteObject(font);
    ReleaseDC(item, dc);
    RECT client{};
    GetClientRect(item, &client);
    printLine("textfit " + hexOf(text) + " " + std::to_string(extent.cx) + " " + std::to_string(extent.cy) + " " +
              std::to_string(client.right) + " " + std::to_string(client.bottom));
}

// Writes what the control's text looks like drawn on one line from the left by GDI in the dialog's
// font and a static control's colours, into a memory DC of the control's client size (a PPM).
void drawControlText(DriverSession& session, int id, const std::string& path) {
    HWND item = control(session, id);
    const std::string text = windowText(item);
    RECT client{};
    GetClientRect(item, &client);
    const int width = client.right, height = client.bottom;
    HDC windowDc = GetDC(item);
    HDC memoryDc = CreateCompatibleDC(windowDc);
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, width, height);
    HGDIOBJ previousBitmap = SelectObject(memoryDc, bitmap);
    HFONT font = createDialogFont(windowDc);
    HGDIOBJ previousFont = SelectObject(memoryDc, font);
    FillRect(memoryDc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetTextColor(memoryDc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(memoryDc, GetSysColor(COLOR_BTNFACE));
    DrawTextA(memoryDc, text.c_str(), static_cast<int>(text.size()), &client, DT_LEFT | DT_EXPANDTABS);
    SelectObject(memoryDc, previousFont);
    DeleteObject(font);
    SelectObject(memoryDc, previousBitmap);

    BITMAPINFO info = topDownPixels(width, height);
    std::vector<std::uint32_t> pixels(static_cast<size_t>(width) * height);
    GetDIBits(memoryDc, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memoryDc);
    ReleaseDC(item, windowDc);
    writePpm(path, width, height, pixels);
    printLine("drawn " + std::to_string(width) + " " + std::to_string(height));
}

// EnumChildWindows callback: collects the ids of the visible buttons.
BOOL CALLBACK collectButtonIds(HWND child, LPARAM context) {
    if (IsWindowVisible(child) && windowClass(child) == "Button")
        reinterpret_cast<std::vector<int>*>(context)->push_back(GetDlgCtrlID(child));
    return TRUE;
}

// Finds the "err" message box, prints "msgbox <owner> <text hex> <button ids>", and presses OK.
void answerMessageBox(DriverSession& session, DWORD timeoutMs) {
    HWND box = waitForDialogWindow("err", false, timeoutMs);
    if (!box) {
        printLine("msgbox absent");
        return;
    }
    char text[256] = {};
    UINT length = GetDlgItemTextA(box, kMessageBoxTextId, text, sizeof text);
    HWND owner = GetWindow(box, GW_OWNER);
    std::string ownerName = "none";
    if (owner) {
        if (!session.dialog) session.dialog = waitForDialogWindow("Karunel", true, 0);
        ownerName = owner == session.dialog ? "dialog" : "other";
    }
    std::vector<int> buttons;
    EnumChildWindows(box, collectButtonIds, reinterpret_cast<LPARAM>(&buttons));
    std::string buttonList;
    for (int id : buttons) buttonList += (buttonList.empty() ? "" : ",") + std::to_string(id);
    printLine("msgbox " + ownerName + " " + hexOf(std::string(text, length)) + " " + buttonList);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    DWORD start = GetTickCount();
    while (IsWindow(box) && GetTickCount() - start < kSendTimeoutMs) Sleep(10);
}

// Opens an existing file for reading and writing with no sharing, until "release".
void holdFile(DriverSession& session, const std::string& path) {
    if (session.heldFile != INVALID_HANDLE_VALUE) throw CommandError{"already holding a file"};
    session.heldFile = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (session.heldFile == INVALID_HANDLE_VALUE)
        throw CommandError{"cannot open " + path + ": " + std::to_string(GetLastError())};
    printLine("held");
}

// Closes the file of a "holdfor" once its time is up.
struct TimedHold {
    HANDLE file;
    DWORD milliseconds;
};

DWORD WINAPI releaseWhenDue(void* parameter) {
    const TimedHold* hold = static_cast<const TimedHold*>(parameter);
    Sleep(hold->milliseconds);
    CloseHandle(hold->file);
    delete hold;
    return 0;
}

// Opens an existing file with no sharing, and lets go of it after `milliseconds` on a thread of
// its own, so the commands that follow run while it is held.
void holdFileFor(DWORD milliseconds, const std::string& path) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw CommandError{"cannot open " + path + ": " + std::to_string(GetLastError())};
    HANDLE thread = CreateThread(nullptr, 0, releaseWhenDue, new TimedHold{file, milliseconds}, 0, nullptr);
    if (thread == nullptr) throw CommandError{"cannot start the releasing thread"};
    CloseHandle(thread);
    printLine("held");
}

// Live entries of the process's GDI handle table, the table its PEB points to. GetGuiResources
// is a stub under Wine (it answers 0), while Wine keeps this table inside each process, one entry
// of 24 bytes per handle with the object's type at byte 14 (0 for a free entry).
long countGdiHandles(HANDLE process) {
    PROCESS_BASIC_INFORMATION basic{};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) return -1;
    constexpr size_t kPebGdiTableOffset = 0xF8;  // x64 PEB.GdiSharedHandleTable
    std::uint64_t table = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + kPebGdiTableOffset, &table,
                           sizeof table, nullptr) ||
        table == 0)
        return -1;
    constexpr size_t kEntrySize = 24, kEntries = 0x10000;
    std::vector<unsigned char> entries(kEntrySize * kEntries);
    SIZE_T got = 0;
    ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(), entries.size(), &got);
    long live = 0;
    for (size_t at = 0; at + kEntrySize <= got; at += kEntrySize)
        if (entries[at + 14] != 0) ++live;
    return live;
}

// Prints the dialog process's GDI and USER object counts and its memory use.
void printResources(DriverSession& session) {
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dialogProcessId(session));
    if (!process) throw CommandError{"cannot open the dialog's process"};
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(process, &memory, sizeof memory);
    printLine("gdi " + std::to_string(GetGuiResources(process, GR_GDIOBJECTS)));
    printLine("user " + std::to_string(GetGuiResources(process, GR_USEROBJECTS)));
    printLine("gdi_handle_table " + std::to_string(countGdiHandles(process)));
    printLine("pagefile " + std::to_string(memory.PagefileUsage));
    printLine("workingset " + std::to_string(memory.WorkingSetSize));
    CloseHandle(process);
}

// Sends `count` messages as fast as the dialog answers them, and prints the mean round trip.
template <typename SendOne>
void timeMessages(long count, SendOne sendOne) {
    auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < count; ++i) sendOne(i);
    std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    std::ostringstream line;
    line << "ms_per_message " << spent.count() / static_cast<double>(count);
    printLine(line.str());
}

// Sends `count` thumb-track scrolls over positions 0, 1, ... as a drag does, and prints the mean.
void dragThumb(DriverSession& session, long count) {
    HWND dialog = mainDialog(session);
    HWND bar = control(session, kIndexScrollId);
    INT minimum = 0, maximum = 0;
    sendOrFail(bar, SBM_GETRANGE, reinterpret_cast<WPARAM>(&minimum), reinterpret_cast<LPARAM>(&maximum));
    const long positions = static_cast<long>(maximum) + 1;
    timeMessages(count, [&](long i) {
        WPARAM wParam = MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(i % positions));
        DWORD_PTR result = 0;
        SendMessageTimeoutA(dialog, WM_HSCROLL, wParam, reinterpret_cast<LPARAM>(bar), SMTO_NORMAL, kSendTimeoutMs,
                            &result);
    });
}

// Sends `count` SBM_GETPOS to the scroll bar, and prints the mean round trip.
void readPositions(DriverSession& session, long count) {
    HWND bar = control(session, kIndexScrollId);
    timeMessages(count, [&](long) {
        DWORD_PTR result = 0;
        SendMessageTimeoutA(bar, SBM_GETPOS, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result);
    });
}

// The next word as a positive count; throws otherwise.
long countArgument(std::istringstream& words) {
    long count = 0;
    if (!(words >> count) || count <= 0) throw CommandError{"needs a positive count"};
    return count;
}

// Runs one command line; returns false for "quit".
bool runCommand(DriverSession& session, const std::string& line) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string rest;
    std::getline(words >> std::ws, rest);
    std::istringstream arguments(rest);

    if (verb.empty()) return true;
    if (verb == "quit") return false;
    if (verb == "find") {
        DWORD timeoutMs = 15000;
        arguments >> timeoutMs;
        mainDialog(session, timeoutMs);
        printLine("dialog " + std::to_string(dialogProcessId(session)));
    } else if (verb == "settext") {
        std::string bytes = bytesOfHex(rest);
        sendOrFail(control(session, kCharEditId), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
    } else if (verb == "scroll") {
        std::string actionName;
        long position = 0;
        arguments >> actionName >> position;
        std::optional<WORD> action = scrollActionOf(actionName);
        if (!action) throw CommandError{"unknown scroll action " + actionName};
        scroll(session, *action, static_cast<WORD>(position));
    } else if (verb == "click") {
        sendOrFail(control(session, kExportButtonId), BM_CLICK, 0, 0);
    } else if (verb == "postclick") {
        PostMessageA(control(session, kExportButtonId), BM_CLICK, 0, 0);
    } else if (verb == "key") {
        WPARAM key = rest == "enter" ? VK_RETURN : rest == "escape" ? VK_ESCAPE : 0;
        if (!key) throw CommandError{"unknown key " + rest};
        HWND field = control(session, kCharEditId);
        PostMessageA(field, WM_KEYDOWN, key, 1);
        PostMessageA(field, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
    } else if (verb == "close") {
        PostMessageA(mainDialog(session), WM_CLOSE, 0, 0);
    } else if (verb == "state") {
        printState(session);
    } else if (verb == "layout") {
        printLayout(session);
    } else if (verb == "capture") {
        if (rest.empty()) throw CommandError{"capture needs a file name"};
        captureClient(session, mainDialog(session), rest);
    } else if (verb == "capturecontrol" || verb == "drawtext") {
        int id = 0;
        std::string path;
        if (!(arguments >> id >> std::ws) || !std::getline(arguments, path) || path.empty())
            throw CommandError{verb + " needs a control id and a file name"};
        if (verb == "capturecontrol")
            captureClient(session, control(session, id), path);
        else
            drawControlText(session, id, path);
    } else if (verb == "textfit") {
        int id = 0;
        if (!(arguments >> id)) throw CommandError{"textfit needs a control id"};
        printTextFit(session, id);
    } else if (verb == "msgbox") {
        DWORD timeoutMs = 15000;
        arguments >> timeoutMs;
        answerMessageBox(session, timeoutMs);
    } else if (verb == "hold") {
        holdFile(session, rest);
    } else if (verb == "holdfor") {
        DWORD milliseconds = 0;
        std::string path;
        if (!(arguments >> milliseconds >> path)) throw CommandError{"holdfor needs a time and a file"};
        holdFileFor(milliseconds, path);
    } else if (verb == "release") {
        if (session.heldFile != INVALID_HANDLE_VALUE) CloseHandle(session.heldFile);
        session.heldFile = INVALID_HANDLE_VALUE;
    } else if (verb == "resources") {
        printResources(session);
    } else if (verb == "drag") {
        dragThumb(session, countArgument(arguments));
    } else if (verb == "getpos") {
        readPositions(session, countArgument(arguments));
    } else {
        throw CommandError{"unknown command " + verb};
    }
    printLine("ok");
    return true;
}

// Runs one command and reports a failure as "error <why>"; returns false for "quit".
bool runAndReport(DriverSession& session, const std::string& line) {
    try {
        return runCommand(session, line);
    } catch (const CommandError& error) {
        printLine("error " + error.why);
        return true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Plain "\n" line ends: the C runtime's text mode would add a CR to each.
    _setmode(_fileno(stdout), _O_BINARY);
    DriverSession session;
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            if (!runAndReport(session, argv[i])) break;
    } else {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!runAndReport(session, line)) break;
        }
    }
    if (session.heldFile != INVALID_HANDLE_VALUE) CloseHandle(session.heldFile);
    return 0;
}
