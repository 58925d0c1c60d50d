#!/usr/bin/env python3
"""Runs the shell examples of the docs as a reader would, page by page, and fails on the first that fails.

    run_docs.py --build DIR --repo ROOT --work DIR [PAGE.md ...]

The build is installed into WORK/home/.local as the README installs it (`cmake --install`), with
HOME set to WORK/home and its bin/ first on PATH. Each page's ```sh blocks then run in order, in a
folder of the page's own (so a block may use what an earlier block of its page made). A block
preceded by a line `<!-- not run by the docs test: REASON -->` is left out (a build, a window, a
benchmark); a block of another language preceded by `<!-- the docs test writes: PATH -->` is
written to PATH in the page's folder first (the source a walkthrough starts from); a plain ```
block preceded by `<!-- the docs test compares: stdout -->` (or stderr) must equal what the block
before it printed there, one preceded by `<!-- the docs test compares: file PATH -->` the file
at PATH in the page's folder, and one preceded by `<!-- the docs test compares: source PATH -->` the
repository's file at PATH (a list the program is built from, quoted whole). The folder holds `tests`, a link to the repository's, for the pages whose
examples take a file from it.
"""
import argparse
import os
import pathlib
import re
import shutil
import subprocess
import sys

SKIP = re.compile(r"^<!-- not run by the docs test: (.+) -->$")
WRITES = re.compile(r"^<!-- the docs test writes: (\S+) -->$")
COMPARE = re.compile(r"^<!-- the docs test compares: (stdout|stderr|file (\S+)|source (\S+)) -->$")
FENCE = re.compile(r"^```(\w*)\s*$")


def blocks_of(page):
    """The page's fenced blocks: (line number, language, text, the marker line above it or None)."""
    lines = page.read_text(encoding="utf-8").split("\n")
    found = []
    i = 0
    while i < len(lines):
        match = FENCE.match(lines[i])
        if match:
            end = i + 1
            while end < len(lines) and not lines[end].startswith("```"):
                end += 1
            above = next((lines[j] for j in range(i - 1, -1, -1) if lines[j].strip()), "")
            found.append((i + 1, match.group(1), "\n".join(lines[i + 1:end]) + "\n", above.strip()))
            i = end
        i += 1
    return found


def run_page(page, args, environment):
    """Runs one page's blocks; returns the failures' descriptions (empty when all ran as shown)."""
    work = pathlib.Path(args.work) / "pages" / page.stem
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    (work / "tests").symlink_to(pathlib.Path(args.repo).resolve() / "tests")
    failures = []
    last = None
    ran = 0
    for line, language, text, above in blocks_of(page):
        where = f"{page.name}:{line}"
        writes = WRITES.match(above)
        if writes and language != "sh":
            target = work / writes.group(1)
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text(text, encoding="utf-8")
            continue
        compare = COMPARE.match(above)
        if compare and language != "sh":
            if compare.group(2) or compare.group(3):
                target = work / compare.group(2) if compare.group(2) else pathlib.Path(args.repo) / compare.group(3)
                made = target.read_text(encoding="utf-8", errors="replace") if target.is_file() else None
            else:
                made = getattr(last, compare.group(1)) if last is not None else None
            if made is None:
                failures.append(f"{where}: nothing made what the block shows ({compare.group(1)})")
            elif made != text:
                failures.append(f"{where}: the example made\n{made}\nwhere the page shows\n{text}")
            continue
        if language != "sh":
            continue
        if SKIP.match(above):
            last = None
            continue
        try:
            last = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", text], cwd=work, env=environment,
                                  capture_output=True, text=True, timeout=args.timeout)
        except subprocess.TimeoutExpired:
            failures.append(f"{where}: still running after {args.timeout} s:\n{text}")
            break
        ran += 1
        if last.returncode != 0:
            failures.append(f"{where}: exit status {last.returncode}:\n{text}--- stdout\n{last.stdout}--- stderr\n{last.stderr}")
            break
    print(f"{page.name}: {ran} block(s) ran" + (f", {len(failures)} failed" if failures else ""))
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", required=True, help="the build tree to install (build/native)")
    parser.add_argument("--repo", required=True, help="the repository's root")
    parser.add_argument("--work", required=True, help="a folder for the pages' own folders")
    parser.add_argument("--timeout", type=int, default=300, help="seconds a block may take")
    parser.add_argument("pages", nargs="*", help="the pages (default: README.md and docs/*.md)")
    args = parser.parse_args()
    repo = pathlib.Path(args.repo)
    pages = [pathlib.Path(p) for p in args.pages] or [repo / "README.md"] + sorted((repo / "docs").glob("*.md"))
    home = pathlib.Path(args.work).resolve() / "home"
    shutil.rmtree(home, ignore_errors=True)
    home.mkdir(parents=True)
    subprocess.run(["cmake", "--install", args.build, "--prefix", str(home / ".local")], check=True,
                   stdout=subprocess.DEVNULL)
    environment = dict(os.environ)
    environment["PATH"] = str(home / ".local" / "bin") + os.pathsep + environment.get("PATH", "")
    environment.update(HOME=str(home), QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8")
    for variable in ("XDG_DATA_HOME", "XDG_DATA_DIRS"):
        environment.pop(variable, None)
    failures = []
    for page in pages:
        failures += run_page(page, args, environment)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
