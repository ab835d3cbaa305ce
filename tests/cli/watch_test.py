#!/usr/bin/env python3
"""dazozeda-cli watch, end to end on virtual terminals with plug timetables.

Each case runs the built tool in a scratch folder with its own archive
(SQLite), reads what it printed, the files it wrote, the archive and the
frames the first terminal received (--frame-log), and checks that no record
is lost: what is erased is kept first, and a failure erases nothing.

Usage: watch_test.py [EMULATOR...] CLI
"""
import json
import pathlib
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ERASE_FRAME = "46 03 00 45"


def scenario(records, **more):
    return dict({"demo_records": records, "latency_ms": 0, "live": {"packets": []}}, **more)


def frames(work):
    path = work / "frames.log"
    return path.read_text().splitlines() if path.exists() else []


def archived(work):
    path = work / "kept.sqlite"
    if not path.exists():
        return 0
    with sqlite3.connect(path) as db:
        assert db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
        return db.execute("SELECT count(*) FROM archive_records").fetchone()[0]


def csv_files(work):
    return sorted(f for f in (work / "out").iterdir() if f.suffix == ".csv")


def workbook_rows(path):
    """Rows of the workbook's data sheet below its titles (openpyxl); the
    tool runs in English here, and the sheet's name follows it."""
    import openpyxl
    return openpyxl.load_workbook(path, read_only=True)["Measurements"].max_row - 1


def data_lines(path):
    return [line for line in path.read_bytes().split(b"\r\n")[1:] if line]


class Case:
    def __init__(self, emulator, cli, scratch, name, setup, words):
        self.work = pathlib.Path(scratch) / name
        (self.work / "out").mkdir(parents=True)
        (self.work / "s.json").write_text(json.dumps(setup))
        # In English whatever the machine's language: the reasons are looked for by their words.
        self.command = [*emulator, str(cli), "--lang=en", "--virtual-terminal=s.json", "--frame-log=frames.log",
                        "--archive=kept.sqlite", "watch", "--csv-dir", "out", *words]

    def run(self, timeout=120):
        done = subprocess.run(self.command, cwd=self.work, capture_output=True, timeout=timeout)
        return done.returncode, done.stdout.decode(), done.stderr.decode(errors="replace")

    def run_then_signal(self, after, wait_for=None):
        run = subprocess.Popen(self.command, cwd=self.work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        time.sleep(after)
        run.send_signal(signal.SIGTERM)
        out, err = run.communicate(timeout=60)
        return run.returncode, out.decode(), err.decode(errors="replace")


def check(failures, name, condition, detail):
    if not condition:
        failures.append(f"{name}: {detail}")


def main() -> int:
    *emulator, cli = sys.argv[1:]
    cli = pathlib.Path(cli).resolve()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        # Two terminals, one after the other: one line, one file each, all
        # records kept; SIGTERM between pulls ends the watch with 0.
        name = "two terminals"
        first = scenario(12, plug=[{"at_ms": 0, "present": True}, {"at_ms": 800, "present": False}])
        second = scenario(20, plug=[{"at_ms": 1500, "present": True}, {"at_ms": 2500, "present": False}])
        first["terminals"] = [second]
        case = Case(emulator, cli, scratch, "two", first, [])
        status, out, err = case.run_then_signal(after=4.0)
        lines = out.splitlines()
        check(failures, name, status == 0, f"exit {status}, stderr {err!r}")
        check(failures, name, len(lines) == 2, f"stdout {out!r}")
        files = csv_files(case.work)
        check(failures, name, sorted(len(data_lines(f)) for f in files) == [12, 20], f"files {files}")
        check(failures, name, archived(case.work) == 32, f"archive holds {archived(case.work)}")
        for line, count in zip(lines, ("12", "20")):
            fields = line.split("\t")
            check(failures, name, fields[0] == "7" and fields[1] == count and fields[2].startswith("out/7-")
                  and fields[2].endswith(".csv"), f"line {line!r}")
        check(failures, name, ERASE_FRAME not in frames(case.work), "erased without --erase-after")

        # A terminal with 600 records: all 600 kept and written, as CSV and
        # as a workbook, then erased; the count read again is 0.
        name = "600 records"
        case = Case(emulator, cli, scratch, "six-hundred", scenario(600),
                    ["--xlsx-dir", "out", "--erase-after", "--once"])
        status, out, err = case.run()
        check(failures, name, status == 0, f"exit {status}, stderr {err!r}")
        fields = out.rstrip("\n").split("\t")
        check(failures, name, len(fields) == 5 and fields[:2] == ["7", "600"] and fields[2].endswith(".csv")
              and fields[3].endswith(".xlsx") and fields[4] == "erased", f"stdout {out!r}")
        files = csv_files(case.work)
        check(failures, name, len(files) == 1 and len(data_lines(files[0])) == 600, f"files {files}")
        workbooks = sorted((case.work / "out").glob("*.xlsx"))
        check(failures, name, len(workbooks) == 1 and workbook_rows(workbooks[0]) == 600, f"workbooks {workbooks}")
        check(failures, name, archived(case.work) == 600, f"archive holds {archived(case.work)}")
        sent = frames(case.work)
        check(failures, name, ERASE_FRAME in sent and sent[-1].startswith("43 "),
              "no erase, or no count after it")

        # Failures erase nothing: the terminal's records stay for its next
        # arrival. Each with the status `download` gives.
        for name, setup, archive, expected_status, kept in (
            ("a read that fails half-way",
             scenario(12, faults=[{"command": "D", "at": 6, "reply": "bad_check"}]), None, 3, 5),
            ("an archive that cannot be written", scenario(12), "a-file/kept.sqlite", 5, 0),
            # The terminal reports 10 but gives 12: every record is kept, yet
            # the count does not match, so nothing is erased, and the status says so.
            ("a count that does not match the records read", scenario(12, count=10), None, 3, 12),
        ):
            case = Case(emulator, cli, scratch, name.replace(" ", "-"), setup, ["--erase-after", "--once"])
            if archive:
                (case.work / "a-file").write_text("not a folder")
                case.command = [w if w != "--archive=kept.sqlite" else f"--archive={archive}" for w in case.command]
            status, out, err = case.run()
            check(failures, name, status == expected_status, f"exit {status}, stderr {err!r}")
            check(failures, name, ERASE_FRAME not in frames(case.work), "the terminal was erased")
            check(failures, name, "not erased" in err, f"no reason on stderr: {err!r}")
            check(failures, name, archived(case.work) == kept, f"archive holds {archived(case.work)}")

        # SIGTERM during a pull (600 records at 10 ms each): no file, not even
        # half of one, nothing erased, the archive whole.
        name = "SIGTERM during a pull"
        case = Case(emulator, cli, scratch, "sigterm", scenario(600, latency_ms=10), ["--erase-after", "--once"])
        status, out, err = case.run_then_signal(after=2.0)
        check(failures, name, status == 3, f"exit {status}, stderr {err!r}")
        check(failures, name, list((case.work / "out").iterdir()) == [], f"files {csv_files(case.work)}")
        check(failures, name, ERASE_FRAME not in frames(case.work), "the terminal was erased")
        check(failures, name, archived(case.work) == 0, f"archive holds {archived(case.work)}")
        check(failures, name, len(frames(case.work)) > 10, "the pull had not begun")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
