#!/usr/bin/env python3
"""Checks that every #include points down the layers: core <- display <- viewer <- front-ends.

    check_layers.py [ROOT]

Each folder may include the folders listed for it and nothing else of the project's own; system
headers are not looked at. Prints every include that points the wrong way, with file and line,
and exits 1 when there is one.
"""
import pathlib
import re
import sys

# What each folder may include, besides itself. platform/posix includes only core, so the programs
# that run on POSIX systems (and the Qt binding, which converts through glibc's iconv) may take
# its bindings.
ALLOWED = {
    "core": [],
    "display": ["core"],
    "viewer": ["core", "display"],
    "platform/posix": ["core"],
    "platform/win32": ["core", "display", "viewer", "resources"],
    "platform/memory": ["core", "display", "viewer"],
    "platform/qt": ["core", "display", "viewer", "platform/posix"],
    "shell": ["core", "display", "viewer", "resources"],
    "desktop": ["core", "display", "viewer", "platform/qt"],
    "editor": ["core", "display", "viewer", "export", "glyphs", "platform/qt", "platform/posix"],
    "resources": ["core"],
    "export": ["core"],
    "cli": ["core", "export", "platform/posix", "platform/win32"],
    "glyphs": ["core", "platform/posix"],
    "tools": ["core", "export", "glyphs", "platform/posix"],
}
# Folders nothing in the product may include: tests, benchmarks and fuzzing sit beside it.
PROJECT_FOLDERS = [
    "core", "display", "viewer", "platform", "shell", "desktop", "editor", "cli", "export", "glyphs", "tools", "resources"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder_of(relative):
    """The layer folder a project path belongs to: platform/<name>, or its first folder."""
    parts = relative.split("/")
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    wrong = []
    for layer, allowed in ALLOWED.items():
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".rc"):
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if target.split("/")[0] not in PROJECT_FOLDERS:
                    continue  # a file of its own folder named without one, or a generated header
                target_layer = folder_of(target)
                if target_layer != layer and target_layer not in allowed:
                    wrong.append(f"{path.relative_to(root)}:{number}: {layer} includes {target} ({target_layer})")
    for message in wrong:
        print(message)
    if wrong:
        print(f"{len(wrong)} include(s) point up the layers; see the table in {pathlib.Path(__file__).name}")
        return 1
    print("every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
