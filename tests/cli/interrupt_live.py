#!/usr/bin/env python3
"""Ctrl+C during `live` stops the run cleanly and keeps every row received.

Usage: interrupt_live.py [--settle SECONDS] [EMULATOR...] CLI (SIGINT is sent
after SECONDS, 1.5 by default; under wine, which turns it into the console's
Ctrl+C event, give the emulator's start-up time too).

Under an emulator the start-up time varies with the machine's load: a
signal that arrives before the tool has set up its handler ends the process
as a Ctrl+C ends any program, which says nothing about the tool. There the
attempt is made again with twice the settling time, up to four times.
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
    attempts = 4 if emulator else 1
    for attempt in range(1, attempts + 1):
        outcome = run_once(emulator, cli, settle)
        if outcome != "too early":
            return outcome
        print(f"attempt {attempt}: the signal came before the tool was ready; settling {settle * 2} s")
        settle *= 2
    return 1


def run_once(emulator, cli, settle):
    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch)
        (work / "s.json").write_text('{"live": {"texts": ["12.3456.78"], "interval_ms": 100, "repeat": true}}')
        run = subprocess.Popen([*emulator, str(cli), "--virtual-terminal=s.json", "live", "--csv", "live.csv"],
                               cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(settle)
        run.send_signal(signal.SIGINT)
        out, err = run.communicate(timeout=60 if emulator else 10)
        too_early = run.returncode != 0 or not (work / "live.csv").exists()
        if emulator and too_early:
            return "too early"
        if run.returncode != 0:
            print(f"exit status {run.returncode}, stderr {err!r}")
            return 1
        lines = (work / "live.csv").read_bytes().split(b"\r\n")
        rows = [line for line in lines[1:] if line]
        if emulator and len(rows) < 5:
            return "too early"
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
