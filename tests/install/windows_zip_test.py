#!/usr/bin/env python3
"""The Windows zip holds exactly what a user unzips: the programs, the default fonts, the flash
image's header, README.txt and each program's manual page as text, all in one top folder; the
texts are as Notepad shows them (UTF-8 with a byte-order mark, CR LF), and the README is in English
and in Chinese.

    windows_zip_test.py ZIP PROGRAM...
"""
import sys
import unittest
import zipfile

ZIP = ""
PROGRAMS = []
BOM = b"\xef\xbb\xbf"


def zip_files():
    """The zip's files by their path under its one top folder, and their contents."""
    with zipfile.ZipFile(ZIP) as archive:
        names = [info.filename for info in archive.infolist() if not info.is_dir()]
        tops = {name.split("/", 1)[0] for name in names}
        if len(tops) != 1:
            raise AssertionError(f"the zip has no single top folder: {sorted(tops)}")
        return {name.split("/", 1)[1]: archive.read(name) for name in names}


class WindowsZip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.files = zip_files()

    def test_holds_exactly_the_programs_fonts_header_readme_and_manuals(self):
        expected = {"Asc16", "chs16", "karunel_font_image.h", "README.txt"}
        expected |= {f"{program}.exe" for program in PROGRAMS}
        expected |= {f"manual/{program}.txt" for program in PROGRAMS}
        self.assertEqual(sorted(self.files), sorted(expected))

    def test_texts_are_utf8_with_a_byte_order_mark_and_crlf(self):
        texts = ["README.txt"] + [f"manual/{program}.txt" for program in PROGRAMS]
        for name in texts:
            with self.subTest(name):
                content = self.files[name]
                self.assertTrue(content.startswith(BOM))
                body = content[len(BOM):].decode("utf-8")
                self.assertEqual(body.count("\n"), body.count("\r\n"), "a line ends without CR")
                self.assertGreater(body.count("\r\n"), 10)

    def test_manual_pages_are_plain_text_of_their_program(self):
        for program in PROGRAMS:
            with self.subTest(program):
                text = self.files[f"manual/{program}.txt"].decode("utf-8-sig")
                self.assertIn("NAME", text)
                self.assertIn(program, text)
                # No overstrikes (bold and underline on a terminal) or escape sequences.
                self.assertFalse(set(text) & {"\b", "\x1b"})

    def test_readme_names_every_program_in_english_and_chinese(self):
        text = self.files["README.txt"].decode("utf-8-sig")
        english, chinese = text.split("Karunel（Windows 版）")
        self.assertIn("A text to C arrays", english)
        self.assertIn("从一段文字到 C 数组", chinese)
        for part in (english, chinese):
            for program in PROGRAMS:
                self.assertIn(f"{program}.exe", part)
            self.assertIn("Ctrl+T", part)
            self.assertIn("Ctrl+E", part)


if __name__ == "__main__":
    ZIP, PROGRAMS = sys.argv[1], sys.argv[2:]
    unittest.main(argv=sys.argv[:1], verbosity=2)
