#!/usr/bin/env python3
"""Starts the program with scenario files it must refuse: one line naming
what is wrong and exit status 2, before any window; never an abort.

Usage: refused_scenarios.py PROGRAM
"""
import os
import pathlib
import subprocess
import sys
import tempfile


def main() -> int:
    program = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        folder = pathlib.Path(scratch)
        (folder / "folder.json").write_text('{"records_file": "."}')
        (folder / "zero.json").write_text('{"records_file": "/dev/zero"}')
        cases = [
            (["--virtual-terminal=/tmp"], "dazozeda: scenario: /tmp is not a file\n"),
            ([f"--virtual-terminal={folder / 'folder.json'}"],
             f"dazozeda: scenario: records_file: {folder}/. is not a file\n"),
            ([f"--virtual-terminal={folder / 'zero.json'}"],
             "dazozeda: scenario: records_file: /dev/zero is not a file\n"),
        ]
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for args, expected in cases:
            run = subprocess.run([program, *args], capture_output=True, timeout=60, env=env)
            stderr = run.stderr.decode("utf-8", "replace")
            if run.returncode != 2 or stderr != expected:
                failures.append(f"{args}: exit {run.returncode}, stderr {stderr!r}; expected 2, {expected!r}")
    print("\n".join(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
