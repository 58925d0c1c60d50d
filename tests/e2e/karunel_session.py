"""Runs karunel.exe under Wine in a working folder of its own and drives it with karunel_driver.exe.

Both programs run in the Wine prefix and on the X display of the surrounding session
(tools/scripts/wine-session.sh sets WINEPREFIX, DISPLAY and the code page 936 locale).
"""
import hashlib
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time
from dataclasses import dataclass, field

# GB2312 texts the dialog shows.
INDEX_LABEL_PREFIX = bytes.fromhex("d0f2bac53a")  # 序号:
FONT_LABEL_CHS16 = bytes.fromhex("d7d6bfe23a4348533136")  # 字库:CHS16
FONT_LABEL_ASC16 = bytes.fromhex("d7d6bfe23a4153433136")  # 字库:ASC16

GLYPH_BYTES = {"Asc16": 16, "chs16": 32}


@dataclass
class Paths:
    """Where the programs under test and the tools live."""
    karunel: str
    driver: str
    font_tool: str
    nasm: str
    work: str
    default_fonts: str = ""


@dataclass
class ViewState:
    """What the dialog shows: the field's bytes, both labels' bytes, the thumb and the range."""
    field: bytes
    index_label: bytes
    font_label: bytes
    pos: int
    range: tuple


@dataclass
class Picture:
    """The client area's pixels, row by row, as (r, g, b) triples."""
    width: int
    height: int
    rgb: bytes = field(repr=False)

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])


def index_label(index):
    """The index label for `index`: 序号: and right after it the number right-aligned, at least
    4 wide."""
    return INDEX_LABEL_PREFIX + f"{index:>4}".encode()


def gb2312_code(index):
    """The GB2312 bytes of chs16 glyph `index` (94 cells to a row, from A1 A1)."""
    return bytes([0xA1 + index // 94, 0xA1 + index % 94])


def fixture_glyph(font, index):
    """Glyph `index` of a fixture font: bytes that differ from glyph to glyph and reach every
    column, so a picture tells which glyph it shows."""
    return hashlib.sha256(f"{font}:{index}".encode()).digest()[:GLYPH_BYTES[font]]


def write_fixture_fonts(folder, asc16_glyphs=256, chs16_glyphs=2000, chs16_tail=b""):
    """Writes Asc16 and chs16 of the given numbers of glyphs (None leaves that file out), and
    `chs16_tail` after the last whole glyph of chs16."""
    for font, count, tail in (("Asc16", asc16_glyphs, b""), ("chs16", chs16_glyphs, chs16_tail)):
        if count is not None:
            with open(os.path.join(folder, font), "wb") as out:
                out.write(b"".join(fixture_glyph(font, i) for i in range(count)) + tail)


def read_glyph(folder, font, index):
    """Glyph `index` as stored in the font file of `folder`."""
    size = GLYPH_BYTES[font]
    with open(os.path.join(folder, font), "rb") as f:
        f.seek(index * size)
        return f.read(size)


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, width, height, depth, pixels = data.split(maxsplit=4)
    assert magic == b"P6" and depth == b"255", path
    return Picture(int(width), int(height), pixels)


def wine_command(exe, *args):
    return ["wine", exe, *args]


class Driver:
    """A running karunel_driver.exe taking commands on stdin, one at a time."""

    def __init__(self, paths, folder):
        self.process = subprocess.Popen(
            wine_command(paths.driver), cwd=folder, stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read_lines, daemon=True)
        self.reader.start()

    def _read_lines(self):
        for line in self.process.stdout:
            self.lines.put(line.decode("latin-1").rstrip("\r\n"))
        self.lines.put(None)

    def run(self, command, timeout=30):
        """Runs one command; returns its result lines. Raises on "error" or a silent driver."""
        self.process.stdin.write((command + "\n").encode())
        result = []
        deadline = time.monotonic() + timeout
        while True:
            try:
                line = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise AssertionError(f"driver gave no answer to {command!r}")
            if line is None:
                raise AssertionError(f"driver ended during {command!r}")
            if line == "ok":
                return result
            if line.startswith("error "):
                raise AssertionError(f"driver: {command!r}: {line[6:]}")
            result.append(line)

    def stop(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.close()
                self.process.wait(timeout=10)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        # The reader ends at the end of the output; then the pipe can be closed.
        self.reader.join(timeout=10)
        if not self.reader.is_alive():
            self.process.stdout.close()


class KarunelRun:
    """karunel.exe started in `folder`, with a driver in the same folder."""

    def __init__(self, paths, folder, wait_for_dialog=True):
        self.folder = folder
        self.process = subprocess.Popen(wine_command(paths.karunel), cwd=folder,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.driver = Driver(paths, folder)
        self.dialog_found = False
        if wait_for_dialog:
            self.driver.run("find")
            self.dialog_found = True

    def state(self):
        values = dict(line.split(" ", 1) for line in self.driver.run("state"))
        return ViewState(
            field=bytes.fromhex(values.get("field", "")),
            index_label=bytes.fromhex(values["index"]),
            font_label=bytes.fromhex(values["font"]),
            pos=int(values["pos"]),
            range=tuple(int(v) for v in values["range"].split()))

    def capture(self):
        path = os.path.join(self.folder, "client.ppm")
        self.driver.run(f"capture {path}")
        return read_ppm(path)

    def capture_control(self, control_id, path):
        """The control's client pixels as they stand on the screen, kept in `path` (PPM)."""
        self.driver.run(f"capturecontrol {control_id} {path}")
        return read_ppm(path)

    def draw_text(self, control_id, path):
        """The control's text drawn by GDI on one line in the dialog's font into a memory DC of
        the control's client size, kept in `path` (PPM)."""
        self.driver.run(f"drawtext {control_id} {path}")
        return read_ppm(path)

    def text_fit(self, control_id):
        """The control's text and its extent in the dialog's font, and the control's client size:
        (text, (width, height), (client width, client height))."""
        (line,) = self.driver.run(f"textfit {control_id}")
        _, text, *numbers = line.split(" ")
        width, height, client_width, client_height = (int(n) for n in numbers)
        return bytes.fromhex(text), (width, height), (client_width, client_height)

    def screenshot(self, path):
        """The whole dialog, frame and caption included, as the X server shows it (PNG)."""
        layout = dict(line.split(" ", 1) for line in self.driver.run("layout"))
        left, top, right, bottom = (int(v) for v in layout["window"].split())
        subprocess.run(["import", "-display", os.environ["DISPLAY"], "-window", "root",
                        "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage", path],
                       check=True)
        return path

    def message_box(self, timeout_ms=15000):
        """The next "err" message box as (owner, text bytes, button ids), after pressing its OK;
        None when none shows up."""
        (line,) = self.driver.run(f"msgbox {timeout_ms}")
        words = line.split(" ")
        if words[1] == "absent":
            return None
        return words[1], bytes.fromhex(words[2]), [int(b) for b in words[3].split(",") if b]

    def wait_for_exit(self, timeout=30):
        return self.process.wait(timeout=timeout)

    def stop(self):
        """Closes the dialog as the close box does, or ends the process when that fails."""
        if self.process.poll() is None and self.dialog_found:
            try:
                self.driver.run("close", timeout=5)
                self.process.wait(timeout=10)
            except (AssertionError, subprocess.TimeoutExpired):
                pass
        self.driver.stop()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def new_working_folder(paths, name):
    os.makedirs(paths.work, exist_ok=True)
    return tempfile.mkdtemp(prefix=name.replace("/", "_") + ".", dir=paths.work)


def make_default_fonts(paths):
    """Generates the default fonts once per run; returns their folder."""
    if not paths.default_fonts:
        folder = os.path.join(paths.work, "default-fonts")
        os.makedirs(folder, exist_ok=True)
        subprocess.run([paths.font_tool, "--out", folder], check=True, stdout=subprocess.DEVNULL)
        paths.default_fonts = folder
    return paths.default_fonts


def copy_default_fonts(paths, folder):
    source = make_default_fonts(paths)
    for font in ("Asc16", "chs16"):
        shutil.copyfile(os.path.join(source, font), os.path.join(folder, font))
