#!/usr/bin/env python3
"""Looks through the frames drag_frames.sh recorded: crops each to the dialog's window (PNG) and
names the frames that show the index or font label without any ink, or the 8 x 8 pixels at the
scroll bar's top left all black. Prints one line per such frame and the counts at the end.

    drag_frames.py FOLDER      (FOLDER holds layout.txt, the driver's layout, and frame-*.xwd)
"""
import glob
import os
import re
import subprocess
import sys

SCROLL_BAR, INDEX_LABEL, FONT_LABEL = 1001, 1002, 1003


def window_picture(xwd, crop, png):
    """Crops the root window picture to the dialog's window, keeps it as PNG, and returns its
    width and RGB bytes."""
    subprocess.run(["convert", "xwd:" + xwd, "-crop", crop, "+repage", png], check=True)
    ppm = subprocess.run(["convert", png, "-strip", "ppm:-"], check=True, capture_output=True).stdout
    _, width, _, _, pixels = re.sub(rb"#[^\n]*\n", b"", ppm).split(maxsplit=4)
    return int(width), pixels


def main():
    folder = sys.argv[1]
    layout = {}
    with open(os.path.join(folder, "layout.txt")) as f:
        for line in f:
            words = line.split()
            if words and words[0] == "control":
                layout[int(words[1])] = [int(n) for n in words[2:]]
            elif words:
                layout[words[0]] = [int(n) for n in words[1:]]
    left, top, right, bottom = layout["window"]
    # The client area's origin inside the window picture.
    cx, cy = layout["origin"][0] - left, layout["origin"][1] - top
    counts = {"black square": 0, "index label blank": 0, "font label blank": 0}
    frames = sorted(glob.glob(os.path.join(folder, "frame-*.xwd")))
    for xwd in frames:
        png = xwd[:-4] + ".png"
        width, pixels = window_picture(xwd, f"{right - left}x{bottom - top}+{left}+{top}", png)
        os.remove(xwd)

        def pixel(x, y):
            at = 3 * ((cy + y) * width + cx + x)
            return tuple(pixels[at:at + 3])

        def inked(control):
            x0, y0, x1, y1 = layout[control]  # ink is looked for inside the 1-pixel edge
            return any(sum(pixel(x, y)) < 200 for y in range(y0 + 1, y1 - 1) for x in range(x0 + 1, x1 - 1))

        bar_left, bar_top = layout[SCROLL_BAR][:2]
        notes = []
        if all(pixel(bar_left + x, bar_top + y) == (0, 0, 0) for y in range(8) for x in range(8)):
            notes.append("black square")
        if not inked(INDEX_LABEL):
            notes.append("index label blank")
        if not inked(FONT_LABEL):
            notes.append("font label blank")
        for note in notes:
            counts[note] += 1
        if notes:
            print(f"{os.path.basename(png)}: {', '.join(notes)}")
    print(f"{len(frames)} frames: " + ", ".join(f"{name} {n}" for name, n in counts.items()))


if __name__ == "__main__":
    main()
