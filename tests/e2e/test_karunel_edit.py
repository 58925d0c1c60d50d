#!/usr/bin/env python3
"""karunel-edit end to end, as a person drives it: on its own X server (Xvfb) with a window
manager (openbox), a copy of chs16 is opened, Ctrl+G 啊 Enter, Space, Ctrl+S, all typed with
xdotool; then exactly one bit of the file has changed, the top-left dot of 啊 (glyph 1410), and
the window's title has lost its "*". A screenshot of the window is kept.

Then the text's arrays: karunel-edit with chs16 and Asc16, Ctrl+T 温度设置, Ctrl+E, and in the
arrays panel C51 for SDCC, one array in text order, 列行 and 逆向, all from the keyboard; Ctrl+Shift+C.
The clipboard (xclip) is byte for byte what karunel-export writes for the same options, and with a
main beside it SDCC builds it for the 8051. A screenshot of that window is kept too.

    test_karunel_edit.py --edit KARUNEL_EDIT --export KARUNEL_EXPORT --font CHS16 --ascii ASC16
                         [--sdcc SDCC] --work DIR --fonts raster|real [--scale N] [--shot FILE] [--arrays-shot FILE]

raster: the X11 bitmap fonts only, at 100 % (Chinese may show as boxes, as the raster setup of the
Windows tests); real: WenQuanYi and Unifont at 200 %, as a person with a HiDPI screen sees it.
--scale sets another scale; --shot copies the screenshot there too (docs/karunel-edit.png is made so); --arrays-shot the
arrays' one (docs/text-to-arrays-*.png).
"""
import argparse
import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import time

FONT_FOLDERS = {
    "raster": ["/usr/share/fonts/X11/misc"],
    "real": ["/usr/share/fonts/truetype/wqy", "/usr/share/fonts/opentype/unifont", "/usr/share/fonts/truetype/unifont"],
}
SCALE = {"raster": "1", "real": "2"}
AH = 1410  # 啊, B0A1
TEXT = "温度设置"
# What the panel is set to, and the same as karunel-export's options.
ARRAY_OPTIONS = ["--format", "c", "--c51", "sdcc", "--arrange", "text", "--name", "glyphs",
                 "--layout", "page", "--bit-order", "lsb"]


def step(text):
    print("==", text, flush=True)


def fontconfig_file(folder, setup):
    """A fontconfig configuration that knows only the setup's fonts (for raster, only bitmap ones),
    with a cache of its own."""
    dirs = "".join(f"<dir>{d}</dir>" for d in FONT_FOLDERS[setup] if os.path.isdir(d))
    bitmaps_only = ("<selectfont><rejectfont><pattern><patelt name=\"scalable\"><bool>true</bool></patelt>"
                    "</pattern></rejectfont></selectfont>") if setup == "raster" else ""
    path = os.path.join(folder, "fonts.conf")
    with open(path, "w", encoding="utf-8") as conf:
        conf.write('<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "fonts.dtd"><fontconfig>'
                   f"{dirs}<cachedir>{folder}/fontconfig-cache</cachedir>{bitmaps_only}</fontconfig>")
    return path


def start_x(scratch):
    """Xvfb on a free display, and openbox on it; returns the processes and the display."""
    number_file = os.path.join(scratch, "display")
    xvfb = subprocess.Popen(["sh", "-c", 'exec Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$0"',
                             number_file], stderr=open(os.path.join(scratch, "xvfb.log"), "w"))
    wait_for(lambda: os.path.exists(number_file) and open(number_file).read().strip(), "Xvfb")
    display = ":" + open(number_file).read().strip()
    # A home of the run's own: what Qt's dialogs, fontconfig and openbox keep (settings, caches)
    # goes there, never into the user's.
    home = os.path.join(scratch, "home")
    places = {"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
              "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_DATA_HOME": os.path.join(home, ".local", "share")}
    for place in places.values():
        os.makedirs(place, exist_ok=True)
    env = dict(os.environ, DISPLAY=display, **places)
    openbox = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(scratch, "openbox.log"), "w"))
    # The window manager is up once it names its check window on the root window.
    for _ in range(100):
        if "window id" in subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                         capture_output=True, text=True).stdout:
            break
        time.sleep(0.1)
    return xvfb, openbox, env


def give_keycode(env, character):
    """Maps a free keycode to `character` for the whole run. xdotool types a character the keyboard
    lacks by mapping a spare keycode to it for just the moment of the key press; a busy client that
    reads the event after the mapping is put back sees no character at all."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(env["DISPLAY"].encode())
    assert display, "cannot open the display " + env["DISPLAY"]
    low, high, per_code = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    symbols = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per_code))
    free = [low.value + i for i in range(count)
            if all(symbols[i * per_code.value + k] == 0 for k in range(per_code.value))]
    x11.XFree(symbols)
    assert free, "no free keycode"
    keysym = (ctypes.c_ulong * 1)(0x01000000 | ord(character))  # a Unicode keysym
    x11.XChangeKeyboardMapping(display, free[-1], 1, keysym, 1)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


def xdotool(env, *arguments):
    return subprocess.run(["xdotool", *arguments], env=env, check=True, capture_output=True, text=True).stdout.strip()


def window_title(env, window):
    return xdotool(env, "getwindowname", window)


def screenshot(env, window, path, copy):
    """Writes the window to `path`, and to `copy` too unless it is None; returns `path`."""
    subprocess.run(["import", "-window", window, path], env=env, check=True)
    if copy:
        shutil.copyfile(path, copy)
    step(f"screenshot: {path}")
    return path


def wait_for(condition, what, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if condition():
            return
        time.sleep(0.1)
    raise AssertionError("timed out waiting for " + what)


def changed_bits(before, after):
    """(byte offset, bit mask) of every bit that differs; the lengths must be equal."""
    assert len(before) == len(after), f"the file went from {len(before)} to {len(after)} bytes"
    return [(i, (a ^ b) & (0x80 >> k)) for i, (a, b) in enumerate(zip(before, after)) if a != b
            for k in range(8) if (a ^ b) & (0x80 >> k)]


def text_to_arrays(args, env, font):
    """The text's glyphs as C51 arrays through the clipboard into a C file; returns the screenshot."""
    edit = subprocess.Popen([args.edit, font, args.ascii], env=env,
                            stderr=open(os.path.join(args.work, "arrays.log"), "w"))
    try:
        window = xdotool(env, "search", "--sync", "--onlyvisible", "--name", "karunel-edit").splitlines()[0]
        xdotool(env, "windowactivate", "--sync", window)
        time.sleep(1)
        xdotool(env, "key", "--clearmodifiers", "ctrl+t")
        time.sleep(0.7)
        xdotool(env, "type", "--delay", "80", TEXT)
        time.sleep(0.5)
        # In the Text field Ctrl+E is the line's End, so Ctrl+1 goes to the grid first. Ctrl+E
        # leaves the keyboard on the format; Tab goes down the options, whose last entries are
        # 列行 and 逆向.
        keys = ["ctrl+1", "ctrl+e", "Down", "Down", "Tab", "Down", "Tab", "End", "Tab", "End", "ctrl+shift+c"]
        for key in keys:
            xdotool(env, "key", "--clearmodifiers", key)
            time.sleep(0.3)

        def clipboard():
            return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=env,
                                  capture_output=True).stdout
        wait_for(clipboard, "the arrays on the clipboard")
        pasted = clipboard()
        step(f"Ctrl+T {TEXT}, {' '.join(keys)}: {len(pasted)} bytes on the clipboard")
        screenshot(env, window, os.path.join(args.work, f"text-to-arrays-{args.fonts}.png"), args.arrays_shot)

        exported = subprocess.run([args.export, "--hanzi", font, *ARRAY_OPTIONS, "--output", "-", "--", TEXT],
                                  capture_output=True, check=True).stdout
        assert pasted == exported, ("the clipboard is not what karunel-export " + " ".join(ARRAY_OPTIONS) +
                                    f" writes:\n--- pasted\n{pasted.decode(errors='replace')}\n"
                                    f"--- exported\n{exported.decode(errors='replace')}")

        source = os.path.join(args.work, "glyphs.c")
        with open(source, "wb") as c_file:
            c_file.write(pasted + b"\nvoid main(void)\n{\n    volatile unsigned char first = glyphs[0];\n"
                                  b"    (void)first;\n}\n")
        built = subprocess.run([args.sdcc, "-mmcs51", "-o", args.work + "/", source], cwd=args.work,
                               capture_output=True, text=True)
        assert built.returncode == 0 and os.path.exists(os.path.join(args.work, "glyphs.ihx")), \
            "SDCC did not build the pasted arrays:\n" + built.stdout + built.stderr
        step(f"karunel-export wrote the same bytes; sdcc -mmcs51 built {source}")

        xdotool(env, "key", "--clearmodifiers", "ctrl+q")
        assert edit.wait(timeout=20) == 0, "karunel-edit did not end cleanly after Ctrl+Q"
        edit = None
    finally:
        if edit:
            edit.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--edit", required=True)
    parser.add_argument("--export", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--ascii", required=True)
    parser.add_argument("--sdcc", default="sdcc")
    parser.add_argument("--work", required=True)
    parser.add_argument("--fonts", choices=sorted(FONT_FOLDERS), default="raster")
    parser.add_argument("--scale")
    parser.add_argument("--shot")
    parser.add_argument("--arrays-shot")
    args = parser.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    font = os.path.join(args.work, "chs16")
    shutil.copyfile(args.font, font)
    before = open(font, "rb").read()
    scratch = tempfile.mkdtemp()
    xvfb, openbox, env = start_x(scratch)
    edit = None
    try:
        # Under AddressSanitizer: libdbus (Qt's accessibility bridge on X) keeps a buffer to the end,
        # which is the system's and not the editor's to free.
        suppressions = os.path.join(scratch, "lsan.supp")
        with open(suppressions, "w", encoding="utf-8") as supp:
            supp.write("leak:libdbus-1.so\n")
        env.update(FONTCONFIG_FILE=fontconfig_file(scratch, args.fonts), QT_SCALE_FACTOR=args.scale or SCALE[args.fonts],
                   XDG_RUNTIME_DIR=scratch, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8",
                   LSAN_OPTIONS="suppressions=" + suppressions)
        step(f"X server {env['DISPLAY']} with openbox; fonts: {args.fonts}")
        for character in "啊" + TEXT:
            give_keycode(env, character)
        edit = subprocess.Popen([args.edit, font], env=env, stderr=open(os.path.join(args.work, "edit.log"), "w"))
        window = xdotool(env, "search", "--sync", "--onlyvisible", "--name", "karunel-edit").splitlines()[0]
        xdotool(env, "windowactivate", "--sync", window)
        step(f"karunel-edit is showing {font} in window {window}: \"{window_title(env, window)}\"")

        # A person's pauses between the steps: X reports no moment at which the window has taken a
        # key, and a busy machine can take a while (keys typed before the field has the focus would
        # go to the grid).
        time.sleep(1)
        xdotool(env, "key", "--clearmodifiers", "ctrl+g")
        time.sleep(0.7)
        xdotool(env, "type", "--delay", "80", "啊")
        time.sleep(0.5)
        xdotool(env, "key", "Return")
        time.sleep(0.7)
        xdotool(env, "key", "space")
        wait_for(lambda: window_title(env, window).startswith("chs16*"), "the title's *")
        step(f"Ctrl+G 啊 Enter, Space: \"{window_title(env, window)}\"")
        shot = screenshot(env, window, os.path.join(args.work, f"karunel-edit-{args.fonts}.png"), args.shot)

        xdotool(env, "key", "--clearmodifiers", "ctrl+s")
        wait_for(lambda: not window_title(env, window).startswith("chs16*"), "the save")
        after = open(font, "rb").read()
        bits = changed_bits(before, after)
        step(f"Ctrl+S: \"{window_title(env, window)}\"; bits changed: {bits}")
        assert bits == [(AH * 32, 0x80)], f"expected only the top-left dot of 啊 (byte {AH * 32}, bit 7), got {bits}"
        leftovers = sorted(set(os.listdir(args.work)) - {"chs16", "edit.log", os.path.basename(shot)})
        assert not leftovers, f"the save left {leftovers}"

        xdotool(env, "key", "--clearmodifiers", "ctrl+q")
        assert edit.wait(timeout=20) == 0, "karunel-edit did not end cleanly after Ctrl+Q"
        edit = None
        step("Ctrl+Q: karunel-edit ended")

        text_to_arrays(args, env, font)
    except BaseException:
        # What the programs said, for the failure's report.
        for log in (os.path.join(args.work, "edit.log"), os.path.join(args.work, "arrays.log"),
                    os.path.join(scratch, "xvfb.log"),
                    os.path.join(scratch, "openbox.log")):
            if os.path.exists(log):
                print(f"--- {log}:\n" + open(log, errors="replace").read()[-2000:], flush=True)
        raise
    finally:
        if edit:
            edit.kill()
        openbox.terminate()
        xvfb.terminate()
        openbox.wait()
        xvfb.wait()
        for log in ("xvfb.log", "openbox.log"):
            shutil.copy(os.path.join(scratch, log), args.work)
        shutil.rmtree(scratch, ignore_errors=True)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
