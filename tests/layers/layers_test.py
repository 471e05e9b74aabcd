#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Every #include of the project's own headers goes down the layers, never up.

  layers_test.py SOURCE_DIR

The build enforces the same (each library sees only the include roots of what it
links); this table says it in one place and also catches a header that is
included by a folder that happens to link more than it should.
"""
import pathlib
import re
import sys

# Folder: the folders its files may include besides their own. "Qt": whether it
# may include Qt's headers (vcl/ holds both vcl_core, which may not, and vcl_qt:
# vcl_core's Qt-free build is held by its link, which has no Qt).
LAYERS = {
    "lattice": ([], False),
    "raster": ([], False),
    "vcl": (["raster"], True),
    "diagram": (["lattice", "vcl"], False),
    "explore": (["diagram", "lattice", "vcl"], False),
    "page": (["explore", "diagram", "lattice", "vcl"], False),
    "outputs": ([], False),
    "formats": (["page", "outputs", "explore", "diagram", "lattice", "vcl", "raster"], True),
    "batch": (["formats", "page", "outputs", "explore", "diagram", "lattice", "vcl"], True),
    "cli": (["batch", "formats", "page", "outputs", "explore", "diagram", "lattice", "vcl"], True),
    "Hasse": (["formats", "page", "outputs", "explore", "diagram", "lattice", "vcl"], True),
    "app": (["cli", "formats", "Hasse", "vcl"], True),
    "python": (["cli", "batch", "formats", "page", "outputs", "explore", "diagram", "lattice", "vcl"], True),
    "web": (["page", "explore", "diagram", "lattice", "vcl"], False),
}
# Folders that may include any layer: the checks and measurements of all of them.
ANYTHING = {"tests", "bench", "fuzz"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def main():
    root = pathlib.Path(sys.argv[1])
    faults = []
    # Build trees (build*/, a package build's obj-*/) hold generated headers, not layers.
    folders = [d.name for d in root.iterdir() if d.is_dir() and not d.name.startswith(("build", "obj-", ".", "debian"))]
    sources = sorted(p for folder in folders for ext in ("*.cpp", "*.h") for p in (root / folder).rglob(ext))
    for path in sources:
        rel = path.relative_to(root)
        folder = rel.parts[0]
        if folder in ANYTHING:
            continue
        if folder not in LAYERS:
            faults.append(f"{rel}: its folder {folder}/ has no row in the table of layers")
            continue
        allowed, qt = LAYERS[folder]
        for quote, name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if quote == "<":
                if not qt and re.match(r"Q[A-Za-z]*(/|$)", name):
                    faults.append(f"{rel}: includes Qt's <{name}>, which {folder}/ may not")
                continue
            parts = name.split("/")
            if len(parts) < 2 or ".." in parts:
                faults.append(f'{rel}: includes "{name}", not by its folder')
            elif parts[0] != folder and parts[0] not in allowed:
                faults.append(f'{rel}: includes "{name}", a layer {folder}/ may not include')
    if len(sources) < 50:
        faults.append(f"only {len(sources)} sources found under {root}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
