#!/usr/bin/env python3
"""karunel-edit.exe end to end under Wine, driven as a person drives it with xdotool, inside a
session of tools/scripts/wine-session.sh (its prefix, X server and code page 936).

A copy of chs16 is opened (`karunel-edit.exe chs16`), Ctrl+G 啊 Enter, Space, Ctrl+S: exactly one
bit of the file has changed, the top-left dot of 啊 (glyph 1410). A screenshot of the screen is
kept (karunel-edit-exe-SETUP.png in the work folder) for a person to look at.

    test_karunel_edit_exe.py --edit KARUNEL_EDIT_EXE --font CHS16 --work DIR
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_karunel_edit import AH, changed_bits, give_keycode, wait_for  # noqa: E402


def step(text):
    print("==", text, flush=True)


def xdotool(*arguments):
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
    return subprocess.run(["xdotool", *arguments], env=env, check=True, capture_output=True,
                          text=True).stdout.strip()


def window_title(window):
    return subprocess.run(["xdotool", "getwindowname", window], capture_output=True, text=True,
                          env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.strip()


def key(*keys):
    """Keys with a person's pause after each: X says nothing of when the program has taken one."""
    for name in keys:
        xdotool("key", "--clearmodifiers", name)
        time.sleep(0.4)


class EditRun:
    """karunel-edit.exe running under Wine in the work folder, on `arguments`."""

    def __init__(self, args, *arguments):
        self.log = open(os.path.join(args.work, "edit.log"), "w")
        self.process = subprocess.Popen(["wine", args.edit, *arguments], cwd=args.work, stdout=self.log,
                                        stderr=subprocess.STDOUT)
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


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True)
    step(f"screenshot: {path}")
    return path


def one_dot_of_ah(args):
    """Ctrl+G 啊 Enter, Space, Ctrl+S: one bit of chs16 changes."""
    font = os.path.join(args.work, "chs16")
    shutil.copyfile(args.font, font)
    before = open(font, "rb").read()
    give_keycode(os.environ, "啊")
    run = EditRun(args, "chs16")
    try:
        step(f"karunel-edit.exe shows chs16 in window {run.window}: \"{window_title(run.window)}\"")
        key("ctrl+g")
        xdotool("type", "--delay", "80", "啊")
        time.sleep(0.5)
        key("Return", "space")
        wait_for(lambda: window_title(run.window).startswith("chs16*"), "the title's *")
        step(f"Ctrl+G 啊 Enter, Space: \"{window_title(run.window)}\"")
        screenshot(os.path.join(args.work, f"karunel-edit-exe-{os.environ.get('KARUNEL_WINE_FONTS', 'raster')}.png"))
        key("ctrl+s")
        wait_for(lambda: not window_title(run.window).startswith("chs16*"), "the save")
        bits = changed_bits(before, open(font, "rb").read())
        step(f"Ctrl+S: \"{window_title(run.window)}\"; bits changed: {bits}")
        assert bits == [(AH * 32, 0x80)], f"expected only the top-left dot of 啊 (byte {AH * 32}, bit 7), got {bits}"
        assert run.quit() == 0, "karunel-edit.exe did not end cleanly after Ctrl+Q"
    finally:
        run.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--edit", required=True)
    parser.add_argument("--font", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    args.edit = os.path.abspath(args.edit)
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    one_dot_of_ah(args)
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
