#!/usr/bin/env python3
"""Lays out the folder benchmark's generated tree: 100,000 empty files in 1,111 folders
(the root, 10, 100 and 1,000 below them, ten to a folder), about 90 files to a folder, names
with spaces and an é. Of the file names, 38 in 100 hold "alpha", 1 in 100 "gamma" and none
"zqxj", the filter benchmark's texts.

    make-tree.py DIR        (DIR must not exist yet)
"""
import os
import sys

FILES = 100_000
EXTS = ["html", "css", "js", "txt", "png"]


def main():
    root = sys.argv[1]
    os.makedirs(root)
    folders = [root]
    level = [root]
    for _ in range(3):
        below = []
        for parent in level:
            for i in range(10):
                path = os.path.join(parent, f"dir é {i}")
                os.mkdir(path)
                below.append(path)
        folders += below
        level = below
    assert len(folders) == 1111
    for i in range(FILES):
        kind = i % 100
        tag = "alpha" if kind < 38 else "gamma" if kind == 38 else "beta"
        name = f"page {tag} é {i:06d}.{EXTS[i % len(EXTS)]}"
        folder = folders[i % len(folders)]
        with open(os.path.join(folder, name), "wb"):
            pass


if __name__ == "__main__":
    main()
