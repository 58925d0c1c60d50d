#!/usr/bin/env python3
"""karunel-export --lookup's output in the toolchains it is for, compared byte for byte with the font.

    check_lookup.py CASE --exporter PATH --work DIR [--tool NAME=PATH]...

CASE is one of:
  8051-gb2312, 8051-unicode  SDCC builds glyph_serial.c with the font for the 8051; the simulator
                             s51 runs it, and every byte it sends out of the serial port is checked
  8051-drawing               the same program built with -DDRAW: the glyphs drawn with # and .
  8051-large                 the same with 500 glyphs of 24x24 dots: 36,000 bytes, more than an
                             8051's 16-bit int counts
  host                       gcc -std=c89 -pedantic -Wall -Wextra -Werror builds lookup_dump.c with
                             the font of either key; its NAME_glyph finds each glyph, or none
  cortex-m                   arm-none-eabi-gcc compiles the font of either key for a Cortex-M3
  image                      image_reader.c, built against export/karunel_font_image.h, looks glyphs
                             up in the flash image of either key
  forms                      the characters of core/gb2312_forms.h, selected in either form: NAME_glyph
                             of the C tables and the image reader find each under both its code points
  longest-name               the longest --name the exporter takes builds quietly with SDCC and
                             gcc -std=c89 -pedantic; one character more is refused
  mismatch                   a source beside the header of another run: gcc -std=c89 -pedantic and
                             SDCC stop at its #error, and build each run's own pair

The fonts are made here: an 8x16 Asc16 and a 16x16 chs16 of rows A1-B0, every byte drawn from a
seeded generator, so a byte taken from the wrong place shows.
"""
import argparse
import os
import pathlib
import random
import re
import subprocess
import sys
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent

# The characters every case selects, out of order and repeated: the tables are a set in code order.
SELECTION = ["阿啊B", "A啊"]
# What the test programs look up, in each key: 啊, 'A', 阿, and 一, which the selection leaves out.
LOOKED_UP = {
    "gb2312": [0xB0A1, 0x41, 0xB0A2, 0xD2BB],
    "unicode": [0x554A, 0x41, 0x963F, 0x4E00],
}
GB2312_OF = {0xB0A1: 0xB0A1, 0x554A: 0xB0A1, 0xB0A2: 0xB0A2, 0x963F: 0xB0A2}
S51_SECONDS = 60


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def run(command, cwd, quiet_stderr=True):
    """Runs `command`; fails on a non-zero status, or (quiet_stderr) any message on standard error."""
    done = subprocess.run(command, cwd=cwd, capture_output=True)
    shown = " ".join(str(part) for part in command)
    if done.returncode != 0:
        fail(shown + " exited with " + str(done.returncode) + ":\n" + done.stderr.decode(errors="replace"))
    if quiet_stderr and done.stderr.strip():
        fail(shown + " warned:\n" + done.stderr.decode(errors="replace"))
    return done


def make_fonts(work):
    generator = random.Random(18)
    asc16 = bytes(generator.randrange(256) for _ in range(256 * 16))
    chs16 = bytes(generator.randrange(256) for _ in range(16 * 94 * 32))
    (work / "Asc16").write_bytes(asc16)
    (work / "chs16").write_bytes(chs16)
    return asc16, chs16


def expected_glyph(code, fonts):
    """The font's bytes for a code of LOOKED_UP, or None for the one left out."""
    asc16, chs16 = fonts
    if code < 0x80:
        return asc16[code * 16:code * 16 + 16]
    gb2312 = GB2312_OF.get(code)
    if gb2312 is None:
        return None
    index = ((gb2312 >> 8) - 0xA1) * 94 + (gb2312 & 0xFF) - 0xA1
    return chs16[index * 32:index * 32 + 32]


def export(args, work, key, output, fmt, selection=None, options=()):
    command = [args.exporter, "--asc16", "Asc16", "--chs16", "chs16", "--lookup", "-f", fmt, "-o", output,
               "--key", key, *options] + (selection or SELECTION)
    done = subprocess.run(command, cwd=work, capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    if done.returncode != 0:
        fail(" ".join(command) + ": " + done.stderr.decode(errors="replace"))


def serial_of(s51, work, program):
    """Runs `program` (.ihx) in s51 until it has sent "END.", and returns what it sent before that.

    s51 quits as soon as its console reads the end of its input, wherever the program is, so its
    input is a pipe held open until the marker arrives; then s51 is ended."""
    out = work / "serial.bin"
    if out.exists():
        out.unlink()
    simulator = subprocess.Popen([s51, "-t", "8052", "-G", "-S", "out=" + str(out), str(program)], cwd=work,
                                 stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + S51_SECONDS
        while time.monotonic() < deadline:
            sent = out.read_bytes() if out.exists() else b""
            if sent.endswith(b"END."):
                return sent[:-4]
            if simulator.poll() is not None:
                fail("s51 ended before the program sent END.; it sent " + str(len(sent)) + " bytes")
            time.sleep(0.1)
        fail("no END. from the 8051 program within " + str(S51_SECONDS) + " seconds")
    finally:
        simulator.kill()
        simulator.wait()


def build_8051(args, work, key, draw, selection=None):
    export(args, work, key, "font.c", "c", selection)
    sdcc = [args.tools["sdcc"], "-mmcs51", "--model-large"]
    run(sdcc + ["-c", "font.c"], work)
    defines = (["-DKEY_UNICODE"] if key == "unicode" else []) + (["-DDRAW"] if draw else [])
    run(sdcc + ["-I.", str(HERE / "glyph_serial.c")] + defines + ["-o", "glyph_serial.ihx", "font.rel"], work)
    return work / "glyph_serial.ihx"


def case_8051(args, work, fonts, key):
    program = build_8051(args, work, key, draw=False)
    expected = b""
    for code in LOOKED_UP[key]:
        glyph = expected_glyph(code, fonts)
        expected += b"\0" if glyph is None else b"\1" + glyph
    sent = serial_of(args.tools["s51"], work, program)
    if sent != expected:
        fail("the 8051 sent " + sent.hex() + "\n        the font has " + expected.hex())
    flash = next(line for line in (work / "glyph_serial.mem").read_text().splitlines() if "ROM/EPROM/FLASH" in line)
    print("8051 program with the font (" + key + "): " + " ".join(flash.split()))


def case_8051_large(args, work):
    generator = random.Random(24)
    hzk24s = bytes(generator.randrange(256) for _ in range(6 * 94 * 72))  # rows B0-B5
    (work / "HZK24S").write_bytes(hzk24s)
    program = build_8051(args, work, "gb2312", draw=False,
                         selection=["--hanzi", "HZK24S", "--hanzi-format", "hzk24s", "--range", "hanzi:0-499"])
    # 啊 and 阿 are glyphs 0 and 1; 'A' and 一 are not in the selection.
    expected = b"\1" + hzk24s[0:72] + b"\0" + b"\1" + hzk24s[72:144] + b"\0"
    sent = serial_of(args.tools["s51"], work, program)
    if sent != expected:
        fail("the 8051 sent " + sent.hex() + "\n        the font has " + expected.hex())


def drawing(glyph, width):
    row_bytes = (width + 7) // 8
    lines = []
    for y in range(len(glyph) // row_bytes):
        lines.append("".join("#" if glyph[y * row_bytes + x // 8] & (0x80 >> x % 8) else "." for x in range(width)))
    return "\n".join(lines) + "\n\n"


def case_8051_drawing(args, work, fonts):
    program = build_8051(args, work, "gb2312", draw=True)
    expected = ""
    for code in LOOKED_UP["gb2312"]:
        glyph = expected_glyph(code, fonts)
        expected += "(no glyph)\n\n" if glyph is None else drawing(glyph, 8 if code < 0x80 else 16)
    sent = serial_of(args.tools["s51"], work, program).decode()
    if sent != expected:
        fail("the 8051 drew\n" + sent + "\nthe font has\n" + expected)
    print(sent)


def dump_lines(fonts, key):
    lines = []
    for code in LOOKED_UP[key]:
        glyph = expected_glyph(code, fonts)
        lines.append("%04X %s" % (code, "-" if glyph is None else glyph.hex().upper()))
    return "\n".join(lines) + "\n"


def check_dump(command, work, fonts, key, what):
    out = run(command + ["%X" % code for code in LOOKED_UP[key]], work).stdout.decode()
    if out != dump_lines(fonts, key):
        fail(what + " (" + key + ") gave\n" + out + "the font has\n" + dump_lines(fonts, key))


def case_host(args, work, fonts):
    cc = [args.tools["cc"], "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", "-I."]
    for key in LOOKED_UP:
        export(args, work, key, "font.c", "c")
        run(cc + ["-o", "lookup_dump", str(HERE / "lookup_dump.c"), "font.c"], work)
        check_dump(["./lookup_dump"], work, fonts, key, "NAME_glyph")


def compile_fails_with(command, work, message):
    """Runs `command`, which must stop with `message` among its errors."""
    done = subprocess.run(command, cwd=work, capture_output=True)
    said = (done.stdout + done.stderr).decode(errors="replace")
    if done.returncode == 0 or message not in said:
        fail(" ".join(str(part) for part in command) + " did not stop with \"" + message + "\":\n" + said)


def case_mismatch(args, work, fonts):
    """A source beside the header of another run stops gcc -std=c89 -pedantic and SDCC at its
    #error; each run's own pair builds without a word."""
    del fonts
    cc = [args.tools["cc"], "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", "-c"]
    sdcc = [args.tools["sdcc"], "-mmcs51", "--std-c89", "-c"]
    export(args, work, "gb2312", "font.c", "c", ["A"])
    (work / "other.h").write_bytes((work / "font.h").read_bytes())
    export(args, work, "gb2312", "font.c", "c", ["AB"])
    run(cc + ["font.c"], work)
    run(sdcc + ["font.c"], work)
    (work / "font.h").write_bytes((work / "other.h").read_bytes())
    message = "font.h and font.c are from different runs: write both again"
    compile_fails_with(cc + ["font.c"], work, message)
    compile_fails_with(sdcc + ["font.c"], work, message)


def case_cortex_m(args, work, fonts):
    del fonts
    cc = [args.tools["arm-none-eabi-gcc"], "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror",
          "-mcpu=cortex-m3", "-mthumb", "-ffreestanding", "-Os", "-c"]
    for key in LOOKED_UP:
        export(args, work, key, "font.c", "c")
        run(cc + ["-o", "font.o", "font.c"], work)


def case_image(args, work, fonts):
    cc = [args.tools["cc"], "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", "-I" + str(ROOT / "export")]
    run(cc + ["-o", "image_reader", str(HERE / "image_reader.c")], work)
    for key in LOOKED_UP:
        export(args, work, key, "font.bin", "bin")
        check_dump(["./image_reader", "font.bin", "1" if key == "unicode" else "0"], work, fonts, key,
                   "the image reader")
    # The header says the layout; an image of the first version, which did not, is refused.
    export(args, work, "gb2312", "font.bin", "bin", options=["--layout", "page", "--bit-order", "msb", "--ink", "0"])
    said = run(["./image_reader", "font.bin", "0"], work).stdout.decode()
    if said != "layout 4 bit-order 0 ink 0\n":
        fail("the image reader read the layout of --layout page --bit-order msb --ink 0 as " + said)
    image = bytearray((work / "font.bin").read_bytes())
    image[8:10] = (1).to_bytes(2, "little")
    (work / "old.bin").write_bytes(bytes(image))
    if subprocess.run(["./image_reader", "old.bin", "0"], cwd=work, capture_output=True).returncode != 1:
        fail("the image reader took an image of version 1")


def gb2312_forms():
    """(GB2312 code, glibc's code point, code page 936's) for each row of core/gb2312_forms.h."""
    text = (ROOT / "core" / "gb2312_forms.h").read_text()
    rows = re.findall(r"\{(0x[0-9A-F]{2}), (0x[0-9A-F]{2}), (0x[0-9A-F]{4}), (0x[0-9A-F]{4})\}", text)
    if not rows:
        fail("no rows in core/gb2312_forms.h")
    return [(int(row, 16) << 8 | int(cell, 16), int(glibc, 16), int(cp936, 16)) for row, cell, glibc, cp936 in rows]


def case_forms(args, work, fonts):
    """Either form of a character selects its glyph, and a program finds it under both: a text
    typed on Windows holds one, a text converted by glibc the other."""
    forms = gb2312_forms()
    _, chs16 = fonts
    looked_up = [code for _, glibc, cp936 in forms for code in (glibc, cp936)]
    expected = ""
    for gb2312, glibc, cp936 in forms:
        index = ((gb2312 >> 8) - 0xA1) * 94 + (gb2312 & 0xFF) - 0xA1
        glyph = chs16[index * 32:index * 32 + 32].hex().upper()
        expected += "%04X %s\n%04X %s\n" % (glibc, glyph, cp936, glyph)
    cc = [args.tools["cc"], "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", "-I."]
    run(cc + ["-I" + str(ROOT / "export"), "-o", "image_reader", str(HERE / "image_reader.c")], work)
    for form in (1, 2):
        selection = ["".join(chr(row[form]) for row in forms)]
        export(args, work, "unicode", "font.c", "c", selection)
        run(cc + ["-o", "lookup_dump", str(HERE / "lookup_dump.c"), "font.c"], work)
        export(args, work, "unicode", "font.bin", "bin", selection)
        for what, command in (("NAME_glyph", ["./lookup_dump"]), ("the image reader", ["./image_reader", "font.bin", "1"])):
            out = run(command + ["%X" % code for code in looked_up], work).stdout.decode()
            if out != expected:
                fail(what + " (selected as " + selection[0] + ") gave\n" + out + "the font has\n" + expected)


def case_longest_name(args, work, fonts):
    """The exporter's cap on --name is where SDCC stops: the longest name it takes compiles without
    a word (SDCC cuts its own longer symbols short with a warning, or fails)."""
    del fonts
    command = [args.exporter, "--asc16", "Asc16", "--chs16", "chs16", "--lookup", "-f", "c", "-o", "font.c", "A"]
    refused = subprocess.run(command + ["--name", "n" * 1000], cwd=work, capture_output=True)
    said = re.search(rb"--name takes at most (\d+) characters", refused.stderr)
    if refused.returncode != 2 or said is None:
        fail("a name of 1000 characters was not refused with the longest one:\n" + refused.stderr.decode())
    longest = int(said.group(1))
    for name in ("n" * longest, "n" * (longest - 1) + "_"):
        for selection in (["A"], ["啊"], SELECTION[0]):
            export(args, work, "gb2312", "font.c", "c", ["--name", name] + list(selection))
            for model in ("--model-small", "--model-large"):
                run([args.tools["sdcc"], "-mmcs51", model, "-c", "font.c"], work)
            run([args.tools["cc"], "-std=c89", "-pedantic", "-Wall", "-Wextra", "-Werror", "-c", "font.c"], work)
    done = subprocess.run(command + ["--name", "n" * (longest + 1)], cwd=work, capture_output=True)
    if done.returncode != 2:
        fail("a name of " + str(longest + 1) + " characters was taken")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("case", choices=["8051-gb2312", "8051-unicode", "8051-drawing", "8051-large", "host",
                                         "cortex-m", "image", "forms", "longest-name", "mismatch"])
    parser.add_argument("--exporter", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--tool", action="append", default=[], help="NAME=PATH of a program the case runs")
    args = parser.parse_args()
    args.tools = dict(item.split("=", 1) for item in args.tool)
    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    fonts = make_fonts(work)
    if args.case == "8051-gb2312":
        case_8051(args, work, fonts, "gb2312")
    elif args.case == "8051-unicode":
        case_8051(args, work, fonts, "unicode")
    elif args.case == "8051-drawing":
        case_8051_drawing(args, work, fonts)
    elif args.case == "8051-large":
        case_8051_large(args, work)
    elif args.case == "host":
        case_host(args, work, fonts)
    elif args.case == "cortex-m":
        case_cortex_m(args, work, fonts)
    elif args.case == "longest-name":
        case_longest_name(args, work, fonts)
    elif args.case == "forms":
        case_forms(args, work, fonts)
    elif args.case == "mismatch":
        case_mismatch(args, work, fonts)
    else:
        case_image(args, work, fonts)


if __name__ == "__main__":
    main()
