#!/usr/bin/env python3
"""Checks that a program stays within its size, and says what it is made of when it does not.

    check_exe_size.py PROGRAM MAP LIMIT [--show N]

PROGRAM is the linked file as it ships; MAP the GNU ld link map written beside it (-Wl,-Map=...);
LIMIT the most bytes it may have. Prints the program's size; when it is over the limit, prints the
N largest inputs of the link (object files and archive members, 20 unless told) and exits 1.
--show prints them in any case.
"""
import argparse
import collections
import pathlib
import re
import sys

# "<section> <address> <size> <input>" on one line, or the section alone on a line when its name is
# long, and the rest on the next one.
WHOLE = re.compile(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
NAME_ONLY = re.compile(r"^ (\S+)$")
REST = re.compile(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")


def input_sizes(map_text):
    """Bytes each input of the link brought into the program, by input name without its folder."""
    # What comes before this line lists archive members and discarded sections, not the image.
    start = map_text.find("Linker script and memory map")
    sizes = collections.Counter()
    section = None
    for line in map_text[start:].splitlines():
        whole = WHOLE.match(line)
        rest = REST.match(line) if section and not whole else None
        if whole:
            section, address, size, source = whole.groups()
        elif rest:
            address, size, source = rest.groups()
        else:
            name = NAME_ONLY.match(line)
            section = name.group(1) if name else None
            continue
        # Address 0: dropped by the linker. Debug sections do not survive stripping.
        if int(address, 16) != 0 and not section.startswith(".debug"):
            sizes[source.rsplit("/", 1)[-1]] += int(size, 16)
        section = None
    return sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("program", type=pathlib.Path)
    parser.add_argument("map", type=pathlib.Path)
    parser.add_argument("limit", type=int)
    parser.add_argument("--show", type=int, default=None, metavar="N", help="list the N largest inputs in any case")
    args = parser.parse_args()

    size = args.program.stat().st_size
    over = size > args.limit
    print(f"{args.program.name}: {size:,} bytes, limit {args.limit:,}{' -- TOO LARGE' if over else ''}")
    shown = args.show if args.show is not None else (20 if over else 0)
    if shown and not args.map.is_file():
        print(f"no link map at {args.map}: link the program with -Wl,-Map={args.map.name} to see its inputs")
    elif shown:
        sizes = input_sizes(args.map.read_text(errors="replace"))
        print(f"largest inputs of the link ({args.map.name}):")
        for source, bytes_in in sizes.most_common(shown):
            print(f"{bytes_in:>9,}  {source}")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
