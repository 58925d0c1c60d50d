#!/usr/bin/env python3
"""The GB2312 set built at 24 and at 48 px from AR PL SungtiL GB's outlines (hzk24s + hzk24t,
hzk48s + hzk48t): each build's wall time and peak memory (the child's own getrusage, through
wait4), against one flushed write of the same number of bytes, measured in the same run. Each
figure is the median of several runs, the runs of all of them interleaved.

Usage: bench/formats_build_ratio.py [path/to/karunel-fonts] [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

FONT = "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf"
BUILDS = [("hzk24s", ["HZK24S", "HZK24T"]), ("hzk48s", ["HZK48S", "HZK48T"])]


def build_once(exe, preset, out):
    """Seconds and peak resident kilobytes of one build."""
    start = time.perf_counter()
    child = subprocess.Popen(
        [exe, "build", "--hanzi-from", FONT, "--hanzi-format", preset, "--out", out],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"failed: {exe} build --hanzi-format {preset}")
    return seconds, usage.ru_maxrss


def write_once(path, size):
    """Seconds one write of `size` bytes takes, flushed to the disk."""
    data = bytes(size)
    start = time.perf_counter()
    with open(path, "wb") as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    return time.perf_counter() - start


def main():
    exe = sys.argv[1] if len(sys.argv) > 1 else "build/native/bin/karunel-fonts"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if not os.access(exe, os.X_OK):
        sys.exit(f"no {exe}: cmake --build --preset native --target karunel-fonts")
    if not os.path.exists(FONT):
        sys.exit(f"missing {FONT}: run tools/scripts/install-deps.sh")
    with tempfile.TemporaryDirectory() as out:
        samples = {preset: {"time": [], "rss": [], "write": []} for preset, _ in BUILDS}
        sizes = {}
        for _ in range(runs):
            for preset, files in BUILDS:
                seconds, rss = build_once(exe, preset, out)
                sizes[preset] = sum(os.path.getsize(os.path.join(out, f)) for f in files)
                samples[preset]["time"].append(seconds)
                samples[preset]["rss"].append(rss)
                samples[preset]["write"].append(write_once(os.path.join(out, "plain"), sizes[preset]))
        for preset, files in BUILDS:
            s = samples[preset]
            build = statistics.median(s["time"])
            write = statistics.median(s["write"])
            print(f"{' + '.join(files)} from gbsn00lp.ttf ({sizes[preset]:,} bytes): "
                  f"{build * 1000:7.1f} ms, peak {max(s['rss']) / 1024:5.1f} MB, "
                  f"one flushed write {write * 1000:6.2f} ms, ratio {build / write:6.1f}")


if __name__ == "__main__":
    main()
