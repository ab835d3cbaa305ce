#!/usr/bin/env python3
"""Ctrl+C during `live` stops the run cleanly and keeps every row received."""
import pathlib
import signal
import subprocess
import sys
import tempfile
import time


def main() -> int:
    cli = pathlib.Path(sys.argv[1]).resolve()
    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch)
        (work / "s.json").write_text('{"live": {"texts": ["12.3456.78"], "interval_ms": 100, "repeat": true}}')
        run = subprocess.Popen([str(cli), "--virtual-terminal=s.json", "live", "--csv", "live.csv"],
                               cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(1.5)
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
