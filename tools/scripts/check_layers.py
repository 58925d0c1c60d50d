#!/usr/bin/env python3
"""Checks that every #include points down the layers: core <- display <- viewer <- front-ends.

    check_layers.py [ROOT]

Each folder may include the folders listed for it and nothing else of the project's own; system
headers are not looked at. Every folder that holds code must be in the table. Prints every include
that points the wrong way, with file and line, and every file of a folder the table lacks, and
exits 1 when there is one.
"""
import pathlib
import re
import sys

# What each folder may include, besides itself. The keys are the layer folders: a library, a
# program (named after it; the dialog's two front-ends are karunel/qt and karunel/win32), or one
# platform's bindings. platform/posix includes only core, export's walk of source folders and the
# command-line programs' own seams, so the programs that run on POSIX systems may take its bindings. The Qt bindings convert text through
# core's seam, and reach no other platform's files.
ALLOWED = {
    "core": [],
    "display": ["core"],
    "viewer": ["core", "display"],
    "export": ["core"],
    "glyphs": ["core", "platform/posix", "platform/win32"],
    "resources": ["core"],
    "platform/posix": ["core", "export", "karunel-export", "karunel-fonts"],
    "platform/win32": ["core", "display", "viewer", "resources", "export", "karunel-export", "karunel-fonts"],
    "platform/memory": ["core", "display", "viewer"],
    "platform/qt": ["core", "display", "viewer"],
    "karunel/win32": ["core", "display", "viewer", "resources"],
    "karunel/qt": ["core", "display", "viewer", "platform/qt"],
    "editor": ["core", "display", "export", "glyphs"],
    "karunel-edit/win32": ["core", "display", "editor", "export", "glyphs", "resources"],
    "karunel-edit/qt": ["core", "display", "editor", "export", "glyphs", "platform/qt"],
    "karunel-export": ["core", "export", "glyphs", "platform/posix", "platform/win32"],
    "karunel-fonts": ["core", "export", "glyphs", "platform/posix", "platform/win32"],
    "tools": ["core", "export", "glyphs", "karunel-fonts", "platform/posix"],
}
# Folders beside the product: they may include any of it, and nothing in the product includes them.
# cmake/ holds the FreeType module list the Windows build compiles FreeType with.
BESIDE = ["tests", "bench", "fuzz", "cmake"]
CODE_SUFFIXES = (".h", ".hpp", ".c", ".cpp", ".rc", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(relative):
    """The table's folder a project path belongs to (the longest key it starts with), or None."""
    best = None
    for folder in list(ALLOWED) + BESIDE:
        if (relative == folder or relative.startswith(folder + "/")) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def code_files(root):
    """Every source file of the project's own, as paths relative to root (build trees apart)."""
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root).as_posix()
        if relative.startswith((".", "build")) or "/." in relative or not path.is_file():
            continue
        if path.name.endswith(CODE_SUFFIXES) and not path.name.endswith((".desktop.in", ".1.in", ".txt.in")):
            yield path, relative


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    top_folders = {folder.split("/")[0] for folder in list(ALLOWED) + BESIDE}
    wrong = []
    for path, relative in code_files(root):
        layer = folder_of(relative)
        if layer is None:
            wrong.append(f"{relative}: holds code but its folder is not in the table")
            continue
        if layer in BESIDE:
            continue
        allowed = ALLOWED[layer]
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target.split("/")[0] not in top_folders:
                continue  # a file of its own folder named without one, or a generated header
            target_layer = folder_of(target) or target
            if target_layer != layer and target_layer not in allowed:
                wrong.append(f"{relative}:{number}: {layer} includes {target} ({target_layer})")
    for message in wrong:
        print(message)
    if wrong:
        print(f"{len(wrong)} problem(s); see the table in {pathlib.Path(__file__).name}")
        return 1
    print("every folder that holds code is in the table, and every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
