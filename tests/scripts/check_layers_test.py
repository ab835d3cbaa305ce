#!/usr/bin/env python3
"""scripts/check-layers on small trees: it passes allowed includes and names
each include its folder's readme does not allow, and each Qt header in a
Qt-free folder. Also runs it on the project itself."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(sys.argv[1]).resolve()
PROJECT = CHECK.parent.parent


def tree(files):
    root = pathlib.Path(tempfile.mkdtemp())
    for name, text in files.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text, encoding="utf-8")
    return root


def run(root):
    done = subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)
    return done.returncode, done.stdout


READMES = {
    "core/readme.md": "# core/\n\nMay depend on: `base/` and the standard library. No Qt.\n",
    "base/readme.md": "# base/\n\nMay depend on: the standard library only. No Qt.\n",
    "gui/readme.md": "# gui/\n\nMay depend on: `core/`, `base/`,\nQt Widgets.\n",
    "tests/readme.md": "# tests/\n\nMay depend on: everything in the project.\n",
}

CASES = [
    # (name, files, expected exit, texts the output must hold)
    ("allowed includes pass",
     {"core/a.cpp": '#include "core/a.h"\n#include "base/b.h"\n#include <vector>\n',
      "gui/w.cpp": '#include <QDialog>\n#include <QtWidgets/QLabel>\n#include "core/a.h"\n',
      "tests/t.cpp": '#include "gui/w.h"\n#include "support/helper.h"\n'},
     0, ["every include of 4 folders is allowed"]),
    ("a planted include upwards fails and is named",
     {"base/b.cpp": '#include "base/b.h"\n#include "core/a.h"\n'},
     1, ['base/b.cpp:2: includes "core/a.h" from core/', "base/readme.md does not allow"]),
    ("a Qt header in a Qt-free folder fails",
     {"core/a.cpp": "#include <QString>\n"},
     1, ["core/a.cpp:1: includes the Qt header <QString>"]),
    ("a Qt module header in a Qt-free folder fails",
     {"core/a.h": "#pragma once\n#include <QtCore/qglobal.h>\n"},
     1, ["core/a.h:2: includes the Qt header <QtCore/qglobal.h>"]),
]


def main():
    failures = []
    for name, files, expected, texts in CASES:
        code, out = run(tree({**READMES, **files}))
        if code != expected or any(t not in out for t in texts):
            failures.append(f"{name}: exit {code} (expected {expected}), output:\n{out}")
    code, out = run(PROJECT)
    if code != 0:
        failures.append(f"the project itself: exit {code}\n{out}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES) + 1 - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
