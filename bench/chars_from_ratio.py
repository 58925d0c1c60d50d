#!/usr/bin/env python3
"""karunel-export --chars-from over a tree of C sources (UTF-8 and GBK files mixed, >= 50 MB)
against `cat` of the same files to /dev/null, warm cache, measured in the same run: each run's
wall time, the ratio, and the exporter's peak memory for the whole tree and for half of it, to
show memory does not grow with the tree. The peak comes from GNU time (/usr/bin/time), which
forks from a small process: a child forked from Python would count Python's own pages too. Each figure is
the median of several runs, the runs interleaved. --literals-only is timed as well.

Usage: bench/chars_from_ratio.py [path/to/karunel-export] [runs] [megabytes]
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

# A few thousand GB2312 hanzi and symbols, as C sources in China use them.
HANZI = [bytes([row, cell]).decode("gb2312") for row in range(0xB0, 0xD8) for cell in range(0xA1, 0xFF)
         if not (row == 0xD7 and cell > 0xF9)]
SYMBOLS = [bytes([0xA1, cell]).decode("gb2312") for cell in range(0xA1, 0xFF)
           if cell not in (0xA4, 0xAA)]  # Python and GBK differ on their forms
WORDS = ["int", "value", "count", "buffer", "lcd_write", "key", "state", "return", "if", "for", "uint8_t",
         "display", "menu", "index", "0x3F", "timer", "i", "len", "static", "const", "char"]


def phrase(rng, length):
    return "".join(rng.choice(HANZI) if rng.random() < 0.95 else rng.choice(SYMBOLS) for _ in range(length))


def source_text(rng, size):
    """About `size` characters of C: code, comments and string literals, some of them Chinese."""
    lines = []
    total = 0
    while total < size:
        kind = rng.random()
        if kind < 0.15:
            line = f"    /* {phrase(rng, rng.randint(4, 20))} */"
        elif kind < 0.3:
            line = f'    lcd_puts({rng.randint(0, 7)}, "{phrase(rng, rng.randint(2, 12))}");  // {phrase(rng, 6)}'
        elif kind < 0.35:
            line = f"    printf(\"%d: {rng.choice(WORDS)}\\n\", {rng.choice(WORDS)});"
        else:
            words = " ".join(rng.choice(WORDS) for _ in range(rng.randint(3, 10)))
            line = f"    {words} = {rng.randint(0, 65535)} + ({rng.choice(WORDS)} << {rng.randint(0, 7)});"
        lines.append(line)
        total += len(line) + 1
    return "\n".join(lines) + "\n"


def make_tree(root, megabytes):
    """Two halves, a/ and b/, of C files in folders; two in five files GBK, the rest UTF-8."""
    rng = random.Random(18)
    target = megabytes * 1024 * 1024
    written = 0
    number = 0
    while written < target:
        half = "a" if number % 2 == 0 else "b"
        folder = os.path.join(root, half, f"module{number % 23:02d}", f"part{number % 7}")
        os.makedirs(folder, exist_ok=True)
        encoding = "gbk" if number % 5 < 2 else "utf-8"
        data = source_text(rng, rng.randint(20_000, 300_000)).encode(encoding)
        with open(os.path.join(folder, f"file{number:04d}.c"), "wb") as f:
            f.write(data)
        written += len(data)
        number += 1
    return written, number


def files_below(folder):
    found = []
    for parent, folders, names in os.walk(folder):
        folders.sort()
        found += [os.path.join(parent, name) for name in sorted(names)]
    return found


def timed(command, cwd):
    """Seconds one run of `command` takes."""
    start = time.perf_counter()
    child = subprocess.Popen(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, _ = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"failed: {' '.join(command[:4])} ...")
    return seconds


def peak_kilobytes(command, cwd):
    """The peak resident kilobytes of one run of `command`, or None without GNU time."""
    if not os.access("/usr/bin/time", os.X_OK):
        return None
    report = os.path.join(cwd, "peak.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, *command], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(report) as f:
        return int(f.read().split()[-1])


def main():
    exe = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/native/bin/karunel-export")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    megabytes = int(sys.argv[3]) if len(sys.argv) > 3 else 60
    if not os.access(exe, os.X_OK):
        sys.exit(f"no {exe}: cmake --build --preset native --target karunel-export")
    with tempfile.TemporaryDirectory() as work:
        # Fonts of the right sizes; their glyphs do not matter here.
        with open(os.path.join(work, "Asc16"), "wb") as f:
            f.write(bytes(256 * 16))
        with open(os.path.join(work, "chs16"), "wb") as f:
            f.write(bytes(8836 * 32))
        tree = os.path.join(work, "tree")
        size, count = make_tree(tree, megabytes)
        cases = [("whole tree", tree, []), ("half of it", os.path.join(tree, "a"), []),
                 ("whole tree, --literals-only", tree, ["--literals-only"])]
        samples = {name: {"cat": [], "export": []} for name, _, _ in cases}
        sizes = {name: sum(os.path.getsize(p) for p in files_below(path)) for name, path, _ in cases}
        commands = {}
        for name, path, extra in cases:
            cat = ["cat"] + files_below(path)
            export = [exe, "--chars-from", path, *extra, "-f", "bin", "-o", "/dev/null"]
            commands[name] = (cat, export)
            timed(cat, work)  # the cache warmed by both before any is timed
            timed(export, work)
        for _ in range(runs):
            for name, _, _ in cases:
                cat, export = commands[name]
                samples[name]["cat"].append(timed(cat, work))
                samples[name]["export"].append(timed(export, work))
        print(f"tree: {count} C files, {size / 1024 / 1024:.1f} MB, two in five GBK, the rest UTF-8")
        for name, _, _ in cases:
            s = samples[name]
            cat = statistics.median(s["cat"])
            export = statistics.median(s["export"])
            peak = peak_kilobytes(commands[name][1], work)
            print(f"{name:28} ({sizes[name] / 1024 / 1024:5.1f} MB): cat {cat * 1000:6.1f} ms, "
                  f"--chars-from {export * 1000:6.1f} ms, ratio {export / cat:4.2f}, "
                  f"peak {'?' if peak is None else f'{peak / 1024:.1f}'} MB")


if __name__ == "__main__":
    main()
