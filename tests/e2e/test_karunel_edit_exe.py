#!/usr/bin/env python3
"""karunel-edit.exe end to end under Wine, driven as a person drives it with xdotool, inside a
session of tools/scripts/wine-session.sh (its prefix, X server and code page 936).

A copy of chs16 is opened (`karunel-edit.exe chs16`), Ctrl+G 啊 Enter, Space, Ctrl+S: exactly one
bit of the file has changed, the top-left dot of 啊 (glyph 1410). A screenshot of the screen is
kept (karunel-edit-exe-SETUP.png in the work folder) for a person to look at.

Then the text's arrays: chs16 and Asc16 open, Ctrl+T and 温度设置 pasted (Ctrl+V), Ctrl+E, and in the arrays pane C51
for SDCC, one array in text order, 列行 and 逆向, all from the keyboard; Ctrl+Shift+C. The
clipboard is byte for byte what karunel-export.exe writes for the same options (its screenshot is
text-to-arrays-exe-SETUP.png).

Last, a copy of the program beside chs16 and Asc16, started with no font named from a folder
without fonts, opens both, a tab each.

    test_karunel_edit_exe.py --edit KARUNEL_EDIT_EXE --export KARUNEL_EXPORT_EXE --font CHS16
                             --ascii ASC16 --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_karunel_edit import AH, ARRAY_OPTIONS, TEXT, changed_bits, wait_for  # noqa: E402



def step(text):
    print("==", text, flush=True)


def xdotool(*arguments):
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
    return subprocess.run(["xdotool", *arguments], env=env, check=True, capture_output=True,
                          text=True).stdout.strip()


def go_to_showing():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Go to$"],
                          capture_output=True).returncode == 0


def click_into_go_to():
    """Clicks the Go to prompt's field, across the middle of the prompt (under its label)."""
    prompt = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Go to$"], capture_output=True,
                            text=True).stdout.split()
    if not prompt:
        return
    shape = dict(line.strip().split(": ", 1) for line in xdotool("getwindowgeometry", prompt[0]).splitlines()[1:])
    x, y = (int(v) for v in shape["Position"].split()[0].split(","))
    width, height = (int(v) for v in shape["Geometry"].split("x"))
    xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
    time.sleep(0.4)


def window_title(window):
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True,
                          env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.strip()


def key(*keys):
    """Keys with a person's pause after each: X says nothing of when the program has taken one."""
    for name in keys:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.4)


def type_over(text):
    """Types `text` over the field's text as karunel.exe's keyboard test does: xdotool adds each
    character's key to the keymap for the moment of its press, and a fresh Wine process drops the
    first such character, so one is typed first, selected with the rest, and typed over."""
    xdotool("type", "--delay", "50", "字")
    time.sleep(0.3)
    key("End", "shift+Home")
    xdotool("type", "--delay", "50", text)
    time.sleep(0.6)


class EditRun:
    """karunel-edit.exe running under Wine in the work folder, on `arguments`."""

    def __init__(self, args, *arguments, program=None, folder=None):
        self.log = open(os.path.join(args.work, "edit.log"), "w")
        self.process = subprocess.Popen(["wine", program or args.edit, *arguments], cwd=folder or args.work,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        wait_for(lambda: self.find_window(), "the karunel-edit window", seconds=60)
        self.window = self.find_window()
        time.sleep(1)  # the first paint

    def find_window(self):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "karunel-edit"],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None

    def quit(self):
        key("ctrl+q")
        status = self.process.wait(timeout=30)
        self.log.close()
        return status

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.log.close()


def setup_name():
    return os.environ.get("KARUNEL_WINE_FONTS", "raster")


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    step(f"screenshot: {path}")
    return path


def one_dot_of_ah(args):
    """Ctrl+G 啊 Enter, Space, Ctrl+S: one bit of chs16 changes."""
    font = os.path.join(args.work, "chs16")
    shutil.copyfile(args.font, font)
    before = open(font, "rb").read()
    run = EditRun(args, "chs16")
    try:
        step(f"karunel-edit.exe shows chs16 in window {run.window}: \"{window_title(run.window)}\"")
        key("ctrl+g")
        wait_for(go_to_showing, "the Go to prompt")
        # The prompt stays while its text names no glyph (a character Wine dropped): type again.
        # Under load Wine can drop the typed character, more so at 144 dpi; the prompt then stays,
        # and 啊 is typed again, or at last pasted as a person would.
        for attempt in range(4):
            time.sleep(1.5)  # until Wine has given it the keyboard
            click_into_go_to()  # as a person does when the caret is not in the field
            if attempt < 3:
                type_over("啊")
            else:
                step("the Go to prompt took no typed 啊: pasting it")
                subprocess.run(["xclip", "-i", "-selection", "clipboard"], input="啊".encode(), check=True)
                key("ctrl+v")
            key("Return")
            if not go_to_showing():
                break
            step(f"the Go to prompt is still there after attempt {attempt + 1}")
        key("space")
        wait_for(lambda: window_title(run.window).startswith("chs16*"), "the title's *")
        step(f"Ctrl+G 啊 Enter, Space: \"{window_title(run.window)}\"")
        screenshot(os.path.join(args.work, f"karunel-edit-exe-{setup_name()}.png"))
        key("ctrl+s")
        wait_for(lambda: not window_title(run.window).startswith("chs16*"), "the save")
        bits = changed_bits(before, open(font, "rb").read())
        step(f"Ctrl+S: \"{window_title(run.window)}\"; bits changed: {bits}")
        assert bits == [(AH * 32, 0x80)], f"expected only the top-left dot of 啊 (byte {AH * 32}, bit 7), got {bits}"
        assert run.quit() == 0, "karunel-edit.exe did not end cleanly after Ctrl+Q"
    finally:
        run.kill()


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True).stdout


def text_to_arrays(args):
    """The text's glyphs as C51 arrays through the clipboard, against karunel-export.exe's."""
    shutil.copyfile(args.ascii, os.path.join(args.work, "Asc16"))
    subprocess.run(["wine", args.export, "--hanzi", "chs16", *ARRAY_OPTIONS, "--output", "exported.c", "--", TEXT],
                   cwd=args.work, check=True, capture_output=True)
    exported = open(os.path.join(args.work, "exported.c"), "rb").read()
    run = EditRun(args, "chs16", "Asc16")
    try:
        # Ctrl+E leaves the keyboard on the format; Tab goes down the lists, whose last entries
        # are 列行 and 逆向. Ctrl+T selects the Text field's text, which the typing replaces.
        options = ["ctrl+e", "Down", "Down", "Tab", "Down", "Tab", "End", "Tab", "End"]
        # The text is pasted: Wine drops characters of a typed text of keys new to the keymap
        # (the Go to prompt's typing shows the keyboard's way in).
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=TEXT.encode(), check=True)
        key("ctrl+t", "ctrl+v", *options, "ctrl+shift+c")
        wait_for(lambda: clipboard() != TEXT.encode(), "the arrays on the clipboard")
        pasted = clipboard()
        step(f"Ctrl+T, Ctrl+V {TEXT}, {' '.join(options)} ctrl+shift+c: {len(pasted)} bytes on the clipboard")
        screenshot(os.path.join(args.work, f"text-to-arrays-exe-{setup_name()}.png"))
        assert pasted == exported, ("the clipboard is not what karunel-export " + " ".join(ARRAY_OPTIONS) +
                                    f" writes:\n--- pasted\n{pasted.decode(errors='replace')}\n"
                                    f"--- exported\n{exported.decode(errors='replace')}")
        step("karunel-export.exe wrote the same bytes")
        assert run.quit() == 0, "karunel-edit.exe did not end cleanly after Ctrl+Q"
    finally:
        run.kill()


def default_fonts_beside_it(args):
    """Started with no font named, the program opens the chs16 and Asc16 beside it."""
    installed = os.path.join(args.work, "installed")
    elsewhere = os.path.join(args.work, "elsewhere")
    os.makedirs(installed)
    os.makedirs(elsewhere)
    program = shutil.copy(args.edit, installed)
    shutil.copyfile(args.font, os.path.join(installed, "chs16"))
    shutil.copyfile(args.ascii, os.path.join(installed, "Asc16"))
    run = EditRun(args, program=program, folder=elsewhere)
    try:
        wait_for(lambda: window_title(run.window).startswith("Asc16 "), "Asc16's tab")
        key("ctrl+Prior")
        wait_for(lambda: window_title(run.window).startswith("chs16 "), "chs16's tab")
        step(f"karunel-edit.exe with no font named, from {elsewhere}: Asc16 and chs16 open")
        assert run.quit() == 0, "karunel-edit.exe did not end cleanly after Ctrl+Q"
    finally:
        run.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--edit", required=True)
    parser.add_argument("--export", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--ascii", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    args.edit, args.export = os.path.abspath(args.edit), os.path.abspath(args.export)
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    one_dot_of_ah(args)
    text_to_arrays(args)
    default_fonts_beside_it(args)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
