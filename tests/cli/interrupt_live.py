#!/usr/bin/env python3
"""Ctrl+C during `live` stops the run cleanly and keeps every row received.

Usage: interrupt_live.py [--settle SECONDS] [EMULATOR...] CLI (SIGINT is sent
after SECONDS, 1.5 by default; under wine, which turns it into the console's
Ctrl+C event, give the emulator's start-up time too).
"""
import pathlib
import signal
import subprocess
import sys
import tempfile
import time


def main() -> int:
    args = sys.argv[1:]
    settle = 1.5
    if args[0] == "--settle":
        settle, args = float(args[1]), args[2:]
    *emulator, cli = args
    cli = pathlib.Path(cli).resolve()
    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch)
        (work / "s.json").write_text('{"live": {"texts": ["12.3456.78"], "interval_ms": 100, "repeat": true}}')
        run = subprocess.Popen([*emulator, str(cli), "--virtual-terminal=s.json", "live", "--csv", "live.csv"],
                               cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(settle)
        run.send_signal(signal.SIGINT)
        out, err = run.communicate(timeout=10)
        if run.returncode != 0:
            print(f"exit status {run.returncode}, stderr {err!r}")
            return 1
        lines = (work / "live.csv").read_bytes().split(b"\r\n")
        rows = [line for line in lines[1:] if line]
        if lines[0] != b"No.,Tension(N),Freq(Hz),Judge," or len(rows) < 5:
            print(f"unexpected file: {lines!r}")
            return 1
        for number, row in enumerate(rows, start=1):
            if row != f"{number},12.34,56.78,----,".encode():
                print(f"row {number}: {row!r}")
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
