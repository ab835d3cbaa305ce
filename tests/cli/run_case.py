#!/usr/bin/env python3
"""Runs dazozeda-cli on one case folder and compares what it produced.

A case folder holds:
  args              the words after the program's name, one per line
  expected.exit     the exit status
  expected.stdout   (optional) the exact bytes of standard output
  expected.stderr   (optional) the exact text of standard error
  expected.<file>   (optional) the exact bytes of an output file <file>
  expected.<file>.cells  (optional) a workbook <file> read back with openpyxl,
                    as tests/support/xlsx_cells.py dumps it ("*" ends a cell
                    that matches whatever starts so: the download's time)
  expected.absent   (optional) files that must not exist afterwards, one a line
  setup             (optional) runs before the case, one a line, words split as a
                    shell splits them; each must exit 0
  env               (optional) NAME=VALUE lines set for the tool (setup and the
                    case); without them the tool runs in a known language,
                    Japanese: LC_ALL and LC_MESSAGES unset, LANG=C.UTF-8
  anything else     inputs (scenario files, records files, existing outputs)
The tool runs in a scratch copy of the folder, so files it writes land there;
its user data folder (XDG_DATA_HOME, where the archive is kept by default) is
data/ in that copy.

Usage: run_case.py [EMULATOR...] CLI CASE_FOLDER (the emulator, wine for a
Windows build, comes before the tool when there is one).
"""
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile


def workbook_differences(expected, produced):
    sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
    import xlsx_cells  # openpyxl only where a case has a workbook
    problems = xlsx_cells.matches(expected.read_text(encoding="utf-8").splitlines(), xlsx_cells.dump(produced))
    return [f"{produced.name}: {problem}" for problem in problems]


def case_environment(work):
    """The tool's environment: the language chosen by the case, else Japanese."""
    env = {name: value for name, value in os.environ.items() if name not in ("LC_ALL", "LC_MESSAGES")}
    env.update(LANG="C.UTF-8", XDG_DATA_HOME=str(work / "data"))
    given = work / "env"
    for line in (given.read_text(encoding="utf-8").splitlines() if given.exists() else []):
        if line.strip():
            name, _, value = line.partition("=")
            env[name.strip()] = value
    return env


def main() -> int:
    *emulator, cli = sys.argv[1:-1]
    cli, case = pathlib.Path(cli).resolve(), pathlib.Path(sys.argv[-1]).resolve()
    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch) / case.name
        shutil.copytree(case, work)
        env = case_environment(work)
        failures = []
        setup = work / "setup"
        for line in (setup.read_text(encoding="utf-8").splitlines() if setup.exists() else []):
            if not line.strip():
                continue
            before = subprocess.run([*emulator, str(cli), *shlex.split(line)], cwd=work, env=env, capture_output=True,
                                    timeout=120)
            if before.returncode != 0:
                failures.append(f"setup {line!r} exited {before.returncode}: {before.stderr!r}")
        words = (work / "args").read_text(encoding="utf-8").splitlines()
        run = subprocess.run([*emulator, str(cli), *words], cwd=work, env=env, capture_output=True, timeout=120)
        expected_exit = int((work / "expected.exit").read_text().strip())
        if run.returncode != expected_exit:
            failures.append(f"exit status {run.returncode}, expected {expected_exit}")
        for name, actual in (("stdout", run.stdout), ("stderr", run.stderr)):
            path = work / f"expected.{name}"
            if path.exists() and path.read_bytes() != actual:
                failures.append(f"{name} differs:\n--- got\n{actual!r}\n--- expected\n{path.read_bytes()!r}")
        absent = work / "expected.absent"
        for name in (absent.read_text(encoding="utf-8").splitlines() if absent.exists() else []):
            if name.strip() and (work / name.strip()).exists():
                failures.append(f"{name.strip()} exists, but should not")
        for path in sorted(work.glob("expected.*")):
            output = path.name[len("expected."):]
            if output in ("exit", "stdout", "stderr", "absent"):
                continue
            cells = output.endswith(".cells")
            if cells:
                output = output[:-len(".cells")]
            produced = work / output
            if not produced.exists():
                failures.append(f"{output} was not written")
            elif cells:
                failures += workbook_differences(path, produced)
            elif produced.read_bytes() != path.read_bytes():
                failures.append(f"{output} differs:\n--- got\n{produced.read_bytes()!r}\n"
                                f"--- expected\n{path.read_bytes()!r}")
        if failures:
            print(f"case {case.name}: stderr was {run.stderr.decode('utf-8', 'replace')!r}")
            print("\n".join(failures))
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
