#!/usr/bin/env python3
"""End-to-end tests of karunel.exe under Wine: the real program in a working folder of fonts,
worked by a second Win32 program (karunel_driver.exe) and, where real keys matter, by xdotool.
They check what a user sees (labels, thumb, the glyph's pixels, message boxes) and what lands on
disk (CHR.ASM, assembled by nasm).

Run inside tools/scripts/wine-session.sh, which gives one prefix and one X server to the run:
    tools/scripts/wine-session.sh --fonts raster -- python3 tests/e2e/test_karunel.py \
        --karunel K.exe --driver D.exe --font-tool make_default_fonts --nasm nasm --work DIR \
        [--group NAME]
Each group runs in one of the session's two font setups: `raster` (Wine's raster System font at
96 dpi, exact pixels, Chinese drawn as boxes) or `real` (Unifont as the System font at 144 dpi, as
a person sees the dialog on a Chinese Windows). Without --group, every group of the session's
setup runs. Extra arguments go to unittest (e.g. -k scroll).
"""
import argparse
import dataclasses
import os
import shutil
import subprocess
import sys
import time
import unittest
import zipfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from karunel_session import (  # noqa: E402
    FONT_LABEL_ASC16, FONT_LABEL_CHS16, Driver, KarunelRun, Paths, copy_default_fonts, fixture_glyph,
    gb2312_code, index_label, new_working_folder, read_glyph, wine_command, write_fixture_fonts)

PATHS = None  # set from the command line
PACKAGE = ""  # the Windows zip, for the package group
UNIFONT_HEX = ""  # the build's GNU Unifont .hex, which the zip's default fonts were made from

BLUE = (0, 0, 255)
# A point of the canvas left of the glyph area: always the button-face colour.
BACKGROUND_POINT = (0, 150)

FONT_LABELS = {"Asc16": FONT_LABEL_ASC16, "chs16": FONT_LABEL_CHS16}

# Texts of the message boxes, in GB2312.
ASC16_UNUSABLE = bytes.fromhex("d7d6bfe2 20 4173633136 20 cede d0a7")  # 字库 Asc16 无效
CHS16_UNUSABLE = bytes.fromhex("d7d6bfe2 20 4348533136 20 cede d0a7")  # 字库 CHS16 无效
CHR_ASM_UNWRITABLE = bytes.fromhex("4348522e41534d20cedeb7a8d0b4c8eb")  # CHR.ASM 无法写入


def dots(font, glyph):
    """The set dots of a glyph as (column, row) pairs, bit 7 leftmost."""
    bytes_per_row = 1 if font == "Asc16" else 2
    return {(8 * (k % bytes_per_row) + j, k // bytes_per_row)
            for k, byte in enumerate(glyph) for j in range(8) if byte & (0x80 >> j)}


def glyph_area_faults(picture, font, glyph, background):
    """Cells of the 16 x 16 grid whose pixels differ from the glyph: a set dot is a blue 14 x 14
    square inside its 16 x 16 cell, everything else the background colour."""
    ink = dots(font, glyph)
    faults = []
    for row in range(16):
        for column in range(16):
            left, top = 16 * column + 1, 16 * row + 28
            for y in range(top, top + 16):
                inner_row = top + 1 <= y <= top + 14
                if any(picture.pixel(x, y) != (BLUE if (column, row) in ink and inner_row
                                               and left + 1 <= x <= left + 14 else background)
                       for x in range(left, left + 16)):
                    faults.append((column, row))
                    break
    return faults


def font_text(font, index):
    """What the field holds after a scroll to `index`; None where the platform's edit control
    decides (bytes 0x81-0xFE followed by a space are no GB2312 text)."""
    if font == "chs16":
        return gb2312_code(index) if index < 8836 else None
    if index == 0:
        return b""
    return None if 0x81 <= index <= 0xFE else bytes([index, 0x20])


class KarunelCase(unittest.TestCase):
    """Starts karunel.exe in a fresh working folder per run and ends it after the test."""
    SETUP = "raster"  # the font setup of the Wine session the test needs

    def start(self, fonts=None, default_fonts=False, wait_for_dialog=True):
        """`fonts`: sizes for write_fixture_fonts; `default_fonts`: the fonts made from Unifont."""
        folder = new_working_folder(PATHS, self.id().split(".", 1)[1])
        if default_fonts:
            copy_default_fonts(PATHS, folder)
        else:
            write_fixture_fonts(folder, **(fonts or {}))
        run = KarunelRun(PATHS, folder, wait_for_dialog)
        self.addCleanup(run.stop)
        return run

    def assert_view(self, run, font, index, field=None, pos=None, glyph=None, last_index=None):
        """The labels, the thumb and the glyph area show glyph `index` of `font` (by default the
        fixture font's glyph); the field and the range are checked when given."""
        state = run.state()
        self.assertEqual(state.index_label, index_label(index))
        self.assertEqual(state.font_label, FONT_LABELS[font])
        if field is not None:
            self.assertEqual(state.field, field)
        self.assertEqual(state.pos, index if pos is None else pos)
        if last_index is not None:
            self.assertEqual(state.range, (0, last_index))
        picture = run.capture()
        background = picture.pixel(*BACKGROUND_POINT)
        expected = fixture_glyph(font, index) if glyph is None else glyph
        self.assertEqual(glyph_area_faults(picture, font, expected, background), [],
                         f"cells that differ from glyph {index} of {font}")
        return state


class LayoutAndStart(KarunelCase):
    def test_client_area_and_controls_in_client_pixels(self):
        # Two pixels per dialog unit: the canvas's pixel layout rests on it.
        run = self.start()
        lines = run.driver.run("layout")
        self.assertIn("client 258 308", lines)
        expected = {  # id: (left, top, right, bottom) = dialog units x 2
            1000: (2, 2, 22, 26),        # character field, 1,1 10x12
            1001: (24, 2, 256, 26),      # scroll bar, 12,1 116x12
            1002: (88, 286, 162, 306),   # index label, 44,143 37x10
            1003: (2, 286, 86, 306),     # font label, 1,143 42x10
            1: (164, 286, 256, 306),     # export button, 82,143 46x10
        }
        for control_id, rect in expected.items():
            self.assertIn("control %d %d %d %d %d" % (control_id, *rect), lines)

    def test_start_state(self):
        run = self.start(default_fonts=True)
        state = self.assert_view(run, "chs16", 0, field=b"", glyph=bytes(32), last_index=8835)
        self.assertEqual(state.index_label, bytes.fromhex("d0f2bac53a202020 30"))  # 序号:   0
        # The untouched glyph area is the button face, as the rest of the dialog.
        face = next(line for line in run.driver.run("layout") if line.startswith("btnface"))
        self.assertEqual(run.capture().pixel(*BACKGROUND_POINT),
                         tuple(int(v) for v in face.split()[1:]))

    def test_screenshot_of_the_dialog(self):
        # Kept for a person to look at, as the real-font one is: the dialog with 啊 on show in the
        # raster setup, hanzi labels drawn as boxes.
        run = self.start(default_fonts=True)
        run.driver.run("settext b0a1")
        run.capture()  # once the glyph is painted
        path = run.screenshot(os.path.join(PATHS.work, "dialog-raster-fonts.png"))
        print(f"\nscreenshot: {path}", file=sys.stderr)
        self.assertGreater(os.path.getsize(path), 0)


class Typing(KarunelCase):
    # Texts set into the field one after another, as typing or pasting sets them, and the glyph
    # that must then be on show. Fixture: Asc16 of 256 glyphs, chs16 of 8,836.
    CASES = [
        (["41"], "Asc16", 0x41, 255),
        (["b0a1"], "chs16", 1410, 8835),              # 啊
        (["a1a1"], "chs16", 0, 8835),
        (["fefe"], "chs16", 8835, 8835),
        (["4142"], "Asc16", 0x41, 255),                # the second character plays no part
        (["b041"], "Asc16", 0xB0, 255),                # a lead byte before ASCII: single byte
        (["a0a1"], "Asc16", 0xA0, 255),                # A0 is no GB2312 row
        (["b0a1", ""], "chs16", 1410, 8835),           # clearing the field keeps the view
        (["41", "b0a1"], "chs16", 1410, 8835),         # font switch: the thumb at the new index
        (["b0a1", "41"], "Asc16", 0x41, 255),
        (["b0a1", "ff41"], "Asc16", 0xFF, 255),
    ]

    def test_typed_text_picks_font_and_glyph(self):
        for texts, font, index, last in self.CASES:
            with self.subTest(texts=texts):
                run = self.start(fonts={"chs16_glyphs": 8836})
                for text in texts:
                    run.driver.run(f"settext {text}")
                self.assert_view(run, font, index, field=bytes.fromhex(texts[-1]), last_index=last)
                run.stop()


def code(index):
    """The field text of chs16 glyph `index`, as the driver takes it (hex)."""
    return gb2312_code(index).hex()


class Scrolling(KarunelCase):
    # (texts typed first, scroll action and position, font, index after it or None when the
    #  action must change nothing, chs16 glyphs in the fixture: its last index m is one less).
    CASES = [
        ([], "lineleft", "chs16", None, 2000),
        ([code(5)], "lineleft", "chs16", 4, 2000),
        ([code(5)], "lineright", "chs16", 6, 2000),
        ([code(1999)], "lineright", "chs16", None, 2000),
        ([code(17)], "pageleft", "chs16", 1, 2000),
        ([code(16)], "pageleft", "chs16", 0, 2000),
        ([code(1996)], "pageright", "chs16", 1999, 2000),
        ([code(1999)], "pageright", "chs16", None, 2000),
        ([code(100)], "thumbtrack 1234", "chs16", 1234, 2000),
        ([code(100)], "thumbposition 77", "chs16", 77, 2000),
        ([code(100)], "endscroll", "chs16", None, 2000),
        ([code(100)], "thumbtrack 10000", "chs16", 10000, 10001),  # five digits, shown whole
        (["41"], "lineright", "Asc16", 0x42, 2000),                 # field "B "
        (["41"], "lineleft", "Asc16", 0x40, 2000),
        (["41"], "pageright", "Asc16", 0x51, 2000),
        (["41"], "thumbtrack 0", "Asc16", 0, 2000),                 # field empty
        (["41"], "thumbtrack 5", "Asc16", 5, 2000),                 # a control byte
        (["41"], "thumbtrack 128", "Asc16", 0x80, 2000),
        # A lone GB2312 lead byte and a space come back from the field as "?": the view still
        # shows the index the scroll computed.
        (["41"], "thumbtrack 129", "Asc16", 0x81, 2000),
        (["41"], "thumbtrack 254", "Asc16", 0xFE, 2000),
    ]

    def test_every_scroll_action(self):
        for texts, action, font, index, chs16_glyphs in self.CASES:
            with self.subTest(texts=texts, action=action):
                run = self.start(fonts={"chs16_glyphs": chs16_glyphs})
                for text in texts:
                    run.driver.run(f"settext {text}")
                before = run.state()
                before_picture = run.capture()
                run.driver.run(f"scroll {action}")
                if index is None:
                    self.assertEqual(run.state(), before)
                    self.assertEqual(run.capture(), before_picture)
                else:
                    last = 255 if font == "Asc16" else chs16_glyphs - 1
                    self.assert_view(run, font, index, field=font_text(font, index),
                                     last_index=last)
                run.stop()

    def test_past_the_end_of_a_short_chs16(self):
        # Codes typed past the last whole glyph: the label shows the index, the thumb stops at
        # the end of the range, and what the file cannot supply is blank. Line-right counts on;
        # page-right comes back to the last index.
        tail = bytes(range(0xF0, 0xFC))  # 12 bytes after the last whole glyph
        run = self.start(fonts={"chs16_glyphs": 2000, "chs16_tail": tail})
        run.driver.run(f"settext {code(7)}")
        run.driver.run(f"settext {code(2000)}")
        self.assert_view(run, "chs16", 2000, pos=1999, glyph=tail + bytes(20), last_index=1999)
        run.driver.run("settext fbc9")  # index 8,500
        self.assert_view(run, "chs16", 8500, pos=1999, glyph=bytes(32), last_index=1999)
        run.driver.run("scroll lineright")
        self.assert_view(run, "chs16", 8501, pos=1999, glyph=bytes(32), last_index=1999)
        run.driver.run("scroll pageright")
        self.assert_view(run, "chs16", 1999, field=gb2312_code(1999), last_index=1999)


def chr_asm_records(folder):
    with open(os.path.join(folder, "CHR.ASM"), "rb") as f:
        return f.read()


def wait_for_growth(folder, size, timeout=10):
    """CHR.ASM once it is longer than `size` bytes (or as it stands after `timeout` seconds)."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        text = chr_asm_records(folder)
        if len(text) > size:
            return text
        time.sleep(0.05)
    return chr_asm_records(folder)


def assemble(folder):
    """CHR.ASM assembled by nasm as a flat binary."""
    out = os.path.join(folder, "glyphs.bin")
    subprocess.run([PATHS.nasm, "-f", "bin", "-o", out, "CHR.ASM"], cwd=folder, check=True)
    with open(out, "rb") as f:
        return f.read()


class Export(KarunelCase):
    def test_exports_assemble_to_the_glyphs_on_show(self):
        run = self.start()
        # (what to do before the export, comment line, glyph bytes exported)
        steps = [
            ([], b";", bytes(32)),  # nothing typed yet: chs16, and a glyph buffer of zeros
            (["settext 41"], b";A", fixture_glyph("Asc16", 0x41)),
            (["settext b0a1"], b";\xb0\xa1", fixture_glyph("chs16", 1410)),
            (["settext 41", "scroll thumbtrack 0"], b";", fixture_glyph("Asc16", 0)),
            # An emptied field names no character; the glyph stays.
            (["settext b0a1", "settext "], b";", fixture_glyph("chs16", 1410)),
            (["scroll thumbtrack 1999"], b";" + gb2312_code(1999),
             fixture_glyph("chs16", 1999)),
        ]
        for commands, _, _ in steps:
            for command in commands:
                run.driver.run(command)
            run.driver.run("click")
        text = chr_asm_records(run.folder)
        self.assertNotIn(b"\0", text)
        records = text.split(b"\r\n\r\n")
        self.assertEqual([r.split(b"\r\n")[0] for r in records], [s[1] for s in steps])
        self.assertTrue(text.startswith(b";") and text.endswith(b"H\r\n"))
        self.assertEqual(assemble(run.folder), b"".join(s[2] for s in steps))

    def test_enter_exports_like_the_button_escape_keeps_the_dialog_close_ends_it(self):
        run = self.start()
        run.driver.run("settext b0a1")
        run.driver.run("click")
        first = chr_asm_records(run.folder)
        # Keys are handled in the order posted: once Enter has exported, Escape has been handled.
        run.driver.run("key escape")
        run.driver.run("key enter")
        self.assertEqual(wait_for_growth(run.folder, len(first)), first + b"\r\n" + first)
        self.assertIsNone(run.process.poll())
        self.assertEqual(run.state().field, b"\xb0\xa1")
        run.driver.run("close")
        self.assertEqual(run.wait_for_exit(), 0)

    def test_chr_asm_held_by_another_program(self):
        run = self.start()
        run.driver.run("settext 41")
        run.driver.run("click")
        record = chr_asm_records(run.folder)
        run.driver.run("hold CHR.ASM")
        run.driver.run("postclick")
        self.assertEqual(run.message_box(), ("dialog", CHR_ASM_UNWRITABLE, [1]))
        self.assertEqual(chr_asm_records(run.folder), record)
        run.driver.run("release")
        run.driver.run("click")
        self.assertEqual(chr_asm_records(run.folder), record + b"\r\n" + record)
        self.assertIsNone(run.message_box(timeout_ms=0))

    def test_enter_waits_for_chr_asm_held_by_another_write(self):
        run = self.start()
        run.driver.run("settext 41")
        run.driver.run("click")
        record = chr_asm_records(run.folder)
        run.driver.run("holdfor 1000 CHR.ASM")
        pressed = time.monotonic()
        run.driver.run("key enter")
        text = wait_for_growth(run.folder, len(record))
        self.assertGreaterEqual(time.monotonic() - pressed, 0.9)
        self.assertEqual(text, record + b"\r\n" + record)
        self.assertIsNone(run.message_box(timeout_ms=0))


class StartupFailures(KarunelCase):
    # (fixture fonts present, a font another program holds, message)
    CASES = [
        ({"asc16_glyphs": None, "chs16_glyphs": None}, None, ASC16_UNUSABLE),
        ({"chs16_glyphs": None}, None, CHS16_UNUSABLE),
        ({"asc16_glyphs": None}, None, ASC16_UNUSABLE),
        ({}, "Asc16", ASC16_UNUSABLE),
        ({}, "chs16", CHS16_UNUSABLE),
    ]

    def test_unusable_font_shows_its_message_and_exits_1(self):
        for fonts, held, message in self.CASES:
            with self.subTest(fonts=fonts, held=held):
                folder = new_working_folder(PATHS, self.id().split(".", 1)[1])
                write_fixture_fonts(folder, **fonts)
                holder = None
                if held:
                    holder = Driver(PATHS, folder)
                    self.addCleanup(holder.stop)
                    holder.run(f"hold {held}")
                run = KarunelRun(PATHS, folder, wait_for_dialog=False)
                self.addCleanup(run.stop)
                self.assertEqual(run.message_box(), ("none", message, [1]))
                self.assertEqual(run.wait_for_exit(), 1)
                if holder:
                    holder.stop()

    def test_second_copy_in_the_same_folder(self):
        first = self.start()
        first.driver.run("settext 41")
        second = KarunelRun(PATHS, first.folder, wait_for_dialog=False)
        self.addCleanup(second.stop)
        self.assertEqual(second.message_box(), ("none", ASC16_UNUSABLE, [1]))
        self.assertEqual(second.wait_for_exit(), 1)
        self.assertEqual(first.state().field, b"A")
        first.driver.run("close")
        self.assertEqual(first.wait_for_exit(), 0)


def xdotool(*args):
    env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8")
    subprocess.run(["xdotool", *args], check=True, env=env)


class RealKeyboard(KarunelCase):
    # Typed on the X server's keyboard: Wine turns the key events into the edit control's text.
    CASES = [("啊", b"\xb0\xa1", "chs16", 1410), ("A", b"A", "Asc16", 0x41)]

    def test_typing_with_the_keyboard(self):
        for typed, field, font, index in self.CASES:
            with self.subTest(typed=typed):
                run = self.start(default_fonts=True)
                layout = dict(line.split(" ", 1) for line in run.driver.run("layout"))
                x, y = (int(v) for v in layout["origin"].split())
                xdotool("mousemove", str(x + 12), str(y + 14), "click", "1")  # into the field
                # Wine drops the first character that xdotool has to add to the keymap: type one,
                # select the field's text, then type the real one over it.
                xdotool("type", "--delay", "50", "字")
                time.sleep(0.3)
                # On a loaded machine Wine can drop a key event too; a person would type again, and
                # so does the test, over a fresh selection each time.
                for _ in range(3):
                    xdotool("key", "End", "shift+Home")
                    xdotool("type", "--delay", "50", typed)
                    for _ in range(30):
                        if run.state().field == field:
                            break
                        time.sleep(0.1)
                    if run.state().field == field:
                        break
                self.assertEqual(run.state().field, field)
                self.assert_view(run, font, index, field=field,
                                 glyph=read_glyph(run.folder, font, index),
                                 last_index=255 if font == "Asc16" else 8835)
                run.stop()


class RealFonts(KarunelCase):
    """What a person sees: the System font drawn by Unifont at 144 dpi, 8 pixels to an ASCII
    character and 16 to a hanzi, in the same 258 x 308 client area."""
    SETUP = "real"

    INDEX_LABEL, FONT_LABEL, BUTTON = 1002, 1003, 1
    # (step, what brings the dialog there, {control: the text it must show})
    STEPS = [
        ("start", [], {INDEX_LABEL: index_label(0), FONT_LABEL: FONT_LABEL_CHS16,
                       BUTTON: b"Add chr.asm"}),
        ("A", ["settext 41"], {INDEX_LABEL: index_label(65), FONT_LABEL: FONT_LABEL_ASC16}),
        ("ah", ["settext b0a1"], {INDEX_LABEL: index_label(1410), FONT_LABEL: FONT_LABEL_CHS16}),
        ("last", ["scroll thumbtrack 8835"], {INDEX_LABEL: index_label(8835)}),
    ]

    def test_every_text_shows_whole_in_its_control(self):
        # The extent of each text in the controls' font is within the control's client area, and
        # the labels' pixels are that text drawn on one line: no word is wrapped out of sight.
        run = self.start(default_fonts=True)
        self.assertIn("client 258 308", run.driver.run("layout"))
        for step, commands, texts in self.STEPS:
            for command in commands:
                run.driver.run(command)
            for control_id, expected in texts.items():
                text, (width, height), (room, room_height) = run.text_fit(control_id)
                with self.subTest(step=step, control=control_id, check="extent"):
                    size = f"{text.hex()} is {width} x {height} pixels, its control {room} x {room_height}"
                    self.assertLessEqual(width, room, size)
                    self.assertLessEqual(height, room_height, size)
                if control_id != self.BUTTON:
                    with self.subTest(step=step, control=control_id, check="pixels"):
                        self.assert_label_shows_its_text(run, control_id, f"{step}-{control_id}")
                with self.subTest(step=step, control=control_id, check="text"):
                    self.assertEqual(text, expected)

    def assert_label_shows_its_text(self, run, control_id, name):
        shown = run.capture_control(control_id, os.path.join(run.folder, f"{name}-shown.ppm"))
        drawn = run.draw_text(control_id, os.path.join(run.folder, f"{name}-drawn.ppm"))
        differing = sum(shown.pixel(x, y) != drawn.pixel(x, y)
                        for y in range(shown.height) for x in range(shown.width))
        self.assertEqual((shown.width, shown.height), (drawn.width, drawn.height))
        self.assertEqual(differing, 0, f"control {control_id}: {differing} pixels differ from its "
                                       f"text drawn on one line; see {name}-shown.ppm and "
                                       f"{name}-drawn.ppm in {run.folder}")

    def test_screenshot_of_the_dialog(self):
        # Kept for a person to look at: the dialog with 啊 on show.
        run = self.start(default_fonts=True)
        run.driver.run("settext b0a1")
        run.capture()  # once the glyph is painted
        path = run.screenshot(os.path.join(PATHS.work, "dialog-real-fonts.png"))
        print(f"\nscreenshot: {path}", file=sys.stderr)
        self.assertGreater(os.path.getsize(path), 0)


def unzipped_package(name):
    """The folder the Windows zip unpacks its programs into, in a new working folder `name`."""
    folder = new_working_folder(PATHS, name)
    with zipfile.ZipFile(PACKAGE) as archive:
        archive.extractall(folder)
    (top,) = os.listdir(folder)
    return os.path.join(folder, top)


class WindowsZip(KarunelCase):
    """The Windows zip, unzipped into an empty folder, works from there: karunel.exe opens the
    fonts beside it, exports a record and closes with status 0; karunel-export.exe finds them too,
    and karunel-fonts.exe builds a font."""

    def test_unzipped_karunel_starts_exports_and_closes(self):
        if not PACKAGE:
            self.skipTest("no --package given")
        # A folder name outside ASCII: the programs find the fonts beside them by their own path.
        folder = os.path.join(new_working_folder(PATHS, "zip"), "字库")
        with zipfile.ZipFile(PACKAGE) as archive:
            archive.extractall(folder)
        (top,) = os.listdir(folder)
        unzipped = os.path.join(folder, top)
        for name in ("karunel.exe", "karunel-export.exe", "karunel-fonts.exe", "Asc16", "chs16", "README.txt",
                     "karunel_font_image.h"):
            self.assertTrue(os.path.isfile(os.path.join(unzipped, name)), f"{name} is not in the zip")
        paths = dataclasses.replace(PATHS, karunel=os.path.join(unzipped, "karunel.exe"))
        run = KarunelRun(paths, unzipped)
        self.addCleanup(run.stop)
        run.driver.run("settext 41")
        run.driver.run("click")
        with open(os.path.join(unzipped, "Asc16"), "rb") as font:
            asc16 = font.read()
        self.assertEqual(assemble(unzipped), asc16[65 * 16:66 * 16])
        self.assertTrue(chr_asm_records(unzipped).startswith(b";A\r\n"))
        run.driver.run("close")
        self.assertEqual(run.wait_for_exit(), 0)

        # From another folder, the exporter finds the fonts beside itself.
        elsewhere = new_working_folder(PATHS, "zip-export")
        exported = subprocess.run(wine_command(os.path.join(unzipped, "karunel-export.exe"), "A", "-o", "-"),
                                  cwd=elsewhere, capture_output=True, check=True).stdout
        self.assertEqual(exported, chr_asm_records(unzipped))

        # The font maker needs no DLL that the zip does not bring.
        built = subprocess.run(wine_command(os.path.join(unzipped, "karunel-fonts.exe"), "build", "--only", "chs16",
                                            "--chs16-from", "/usr/share/fonts/X11/misc/guob16.pcf.gz", "--out", "built"),
                               cwd=elsewhere, capture_output=True)
        self.assertEqual(built.returncode, 0, built.stderr)
        self.assertEqual(os.path.getsize(os.path.join(elsewhere, "built", "chs16")), 282752)

    def test_fonts_given_no_source_come_from_unifont_hex_beside_the_program(self):
        """The zip has no Unifont: karunel-fonts.exe given no font says where it looked for
        unifont.hex; put beside it, the file makes the zip's own default fonts."""
        if not PACKAGE:
            self.skipTest("no --package given")
        unzipped = unzipped_package("zip-unifont")
        elsewhere = new_working_folder(PATHS, "zip-unifont-out")
        fonts_exe = os.path.join(unzipped, "karunel-fonts.exe")
        refused = subprocess.run(wine_command(fonts_exe, "build", "--out", "built"), cwd=elsewhere,
                                 capture_output=True)
        self.assertEqual(refused.returncode, 1)
        self.assertIn(b"no GNU Unifont unifont.hex", refused.stderr)
        self.assertIn(os.path.basename(unzipped).encode(), refused.stderr)
        self.assertFalse(os.path.exists(os.path.join(elsewhere, "built")))

        shutil.copy(UNIFONT_HEX, os.path.join(unzipped, "unifont.hex"))
        built = subprocess.run(wine_command(fonts_exe, "build", "--out", "built"), cwd=elsewhere, capture_output=True)
        self.assertEqual(built.returncode, 0, built.stderr)
        for name in ("Asc16", "chs16"):
            with open(os.path.join(elsewhere, "built", name), "rb") as made, \
                    open(os.path.join(unzipped, name), "rb") as zipped:
                self.assertEqual(made.read(), zipped.read(), name)

    def test_readme_first_example_writes_the_text_as_one_c51_array(self):
        """The README's first command, run in the unzipped folder as it is written there, writes
        the four glyphs of its text as one __code array, in the text's order."""
        if not PACKAGE:
            self.skipTest("no --package given")
        unzipped = unzipped_package("zip-readme")
        with open(os.path.join(unzipped, "README.txt"), encoding="utf-8-sig") as readme:
            (command, *_) = [line.split() for line in readme if line.startswith("  karunel-export ")]
        exe, *arguments = command
        subprocess.run(wine_command(os.path.join(unzipped, exe + ".exe"), *arguments), cwd=unzipped,
                       capture_output=True, check=True)
        with open(os.path.join(unzipped, "glyphs.c"), encoding="utf-8") as source:
            arrays = source.read()
        self.assertIn("const __code unsigned char glyphs[] = {", arrays)
        comments = [line.strip() for line in arrays.splitlines() if "16x16 */" in line]
        self.assertEqual(comments, ["/* 温 (CEC2) 16x16 */", "/* 度 (B6C8) 16x16 */", "/* 设 (C9E8) 16x16 */",
                                    "/* 置 (D6C3) 16x16 */"])

    def test_exporter_draws_no_fonts_without_freetype(self):
        """The Windows karunel-export.exe has no FreeType: --hanzi-from is refused, naming
        karunel-fonts, with status 1 and nothing written."""
        if not PACKAGE:
            self.skipTest("no --package given")
        unzipped = unzipped_package("zip-drawn")
        output = new_working_folder(PATHS, "drawn")
        refused = subprocess.run(wine_command(os.path.join(unzipped, "karunel-export.exe"), "--hanzi-from",
                                              "font.ttf", "-f", "bin", "-o", "out.bin", "A"),
                                 cwd=output, capture_output=True)
        self.assertEqual(refused.returncode, 1)
        self.assertIn(b"built without FreeType", refused.stderr)
        self.assertIn(b"karunel-fonts", refused.stderr)
        self.assertEqual(os.listdir(output), [])

    def test_exporter_removes_the_temporary_file_a_killed_run_left(self):
        """A killed karunel-export.exe leaves its temporary file beside the output; the next run
        removes such files of its own naming, and only those."""
        if not PACKAGE:
            self.skipTest("no --package given")
        unzipped = unzipped_package("zip-leftovers")
        output = new_working_folder(PATHS, "leftovers")
        for name, content in ((".CHR.ASM.karunel-4242-123456", b"half"), (".CHR.ASM.other", b"mine"),
                              ("CHR.ASM", b"keep\r\n")):
            with open(os.path.join(output, name), "wb") as file:
                file.write(content)
        subprocess.run(wine_command(os.path.join(unzipped, "karunel-export.exe"), "A"), cwd=output,
                       capture_output=True, check=True)
        self.assertEqual(sorted(os.listdir(output)), [".CHR.ASM.other", "CHR.ASM"])
        self.assertTrue(chr_asm_records(output).startswith(b"keep\r\n\r\n;A\r\n"))


# The groups that CTest runs one by one, each in one Wine session.
GROUPS = {
    "layout": [LayoutAndStart],
    "typing": [Typing],
    "scrolling": [Scrolling],
    "export": [Export],
    "startup_failures": [StartupFailures],
    "keyboard": [RealKeyboard],
    "real_fonts": [RealFonts],
    "package": [WindowsZip],
}


def main():
    global PATHS, PACKAGE, UNIFONT_HEX
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--karunel", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--font-tool", required=True)
    parser.add_argument("--nasm", default="nasm")
    parser.add_argument("--work", required=True)
    parser.add_argument("--group", choices=sorted(GROUPS))
    parser.add_argument("--package", default="", help="the Windows zip, for the package group")
    parser.add_argument("--unifont", default="/usr/share/unifont/unifont.hex",
                        help="the GNU Unifont .hex the zip's default fonts were made from")
    args, rest = parser.parse_known_args()
    for var in ("WINEPREFIX", "DISPLAY", "KARUNEL_WINE_FONTS"):
        if not os.environ.get(var):
            sys.exit(f"{var} is not set: run this inside tools/scripts/wine-session.sh")
    setup = os.environ["KARUNEL_WINE_FONTS"]
    classes = GROUPS[args.group] if args.group else [
        c for group in GROUPS.values() for c in group if c.SETUP == setup]
    wrong = [c.__name__ for c in classes if c.SETUP != setup]
    if wrong:
        sys.exit(f"{', '.join(wrong)} need the {classes[0].SETUP} font setup; "
                 f"this session has {setup}")
    # Each run leaves its working folder behind for a look after a failure, until the next run.
    shutil.rmtree(args.work, ignore_errors=True)
    # The programs run in working folders of their own: every path must be absolute.
    PATHS = Paths(karunel=os.path.abspath(args.karunel), driver=os.path.abspath(args.driver),
                  font_tool=os.path.abspath(args.font_tool), nasm=args.nasm,
                  work=os.path.abspath(args.work))
    PACKAGE = os.path.abspath(args.package) if args.package else ""
    UNIFONT_HEX = args.unifont
    names = [c.__name__ for c in classes]
    unittest.main(argv=[sys.argv[0], "-v", *rest, *names])


if __name__ == "__main__":
    main()
