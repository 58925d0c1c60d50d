#!/usr/bin/env python3
"""Prints how fast karunel.exe follows a thumb drag under Wine and whether its GDI objects and
memory stay flat over many updates. Figures only; nothing here passes or fails.

Run inside tools/scripts/wine-session.sh (tests/e2e/measure.sh does):
    measure.py --karunel K.exe --driver D.exe --font-tool make_default_fonts --work DIR
        [--rounds 5] [--resources]
"""
import argparse
import os
import shutil
import statistics
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from karunel_session import KarunelRun, Paths, copy_default_fonts, new_working_folder  # noqa: E402

GLYPHS = 8836  # one drag: every chs16 glyph once, 0 ... 8835


def ms_per_message(run, command):
    (line,) = run.driver.run(command, timeout=600)
    return float(line.split()[1])


def measure_drag(paths, rounds):
    """Thumb-track updates against bare scroll-bar round trips, interleaved round by round; the
    ratio is the median of the rounds' ratios."""
    run = KarunelRun(paths, working_folder(paths, "drag"))
    try:
        ms_per_message(run, "drag 500")  # warm-up: code paths, caches, the X server's pixmaps
        drags, trips = [], []
        print(f"thumb drag over {GLYPHS} chs16 glyphs; baseline: as many SBM_GETPOS round trips")
        print(f"{'round':>5} {'ms/update':>10} {'ms/trip':>9} {'ratio':>7}")
        for n in range(1, rounds + 1):
            drags.append(ms_per_message(run, f"drag {GLYPHS}"))
            trips.append(ms_per_message(run, f"getpos {GLYPHS}"))
            print(f"{n:>5} {drags[-1]:>10.3f} {trips[-1]:>9.4f} {drags[-1] / trips[-1]:>7.1f}")
        ratio = statistics.median(d / t for d, t in zip(drags, trips))
        drag = statistics.median(drags)
        print(f"median: {drag:.3f} ms per update ({drag * GLYPHS / 1000:.1f} s for the drag), "
              f"{statistics.median(trips):.4f} ms per round trip; ratio {ratio:.1f}")
    finally:
        run.stop()


def resources(run):
    values = dict(line.split(" ", 1) for line in run.driver.run("resources"))
    return {k: int(v) for k, v in values.items()}


def measure_resources(paths):
    """GDI objects and memory after 100, 1,000, 10,000 and 100,000 thumb-track updates."""
    checkpoints = [100, 1000, 10000, 100000]
    run = KarunelRun(paths, working_folder(paths, "resources"))
    samples = []
    try:
        done = 0
        for checkpoint in checkpoints:
            ms_per_message(run, f"drag {checkpoint - done}")
            done = checkpoint
            samples.append(resources(run))
    finally:
        run.stop()
    names = {"gdi": "GetGuiResources, GDI objects (a stub under Wine: 0)",
             "user": "GetGuiResources, USER objects (a stub under Wine: 0)",
             "gdi_handle_table": "live entries of the process's GDI handle table",
             "pagefile": "PagefileUsage, bytes", "workingset": "WorkingSetSize, bytes"}
    print("after this many thumb-track updates:")
    print(f"  {'':<54}" + "".join(f"{c:>11,}" for c in checkpoints))
    for key, name in names.items():
        print(f"  {name:<54}" + "".join(f"{s[key]:>11,}" for s in samples))


def working_folder(paths, name):
    folder = new_working_folder(paths, name)
    copy_default_fonts(paths, folder)
    return folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--karunel", required=True)
    parser.add_argument("--driver", required=True)
    parser.add_argument("--font-tool", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--resources", action="store_true")
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    paths = Paths(karunel=os.path.abspath(args.karunel), driver=os.path.abspath(args.driver),
                  font_tool=os.path.abspath(args.font_tool), nasm="nasm",
                  work=os.path.abspath(args.work))
    measure_drag(paths, args.rounds)
    if args.resources:
        measure_resources(paths)


if __name__ == "__main__":
    main()
