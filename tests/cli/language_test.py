#!/usr/bin/env python3
"""Which language dazozeda-cli speaks, and that it says everything in it.

Each row runs the tool with an environment of its own (LC_ALL, LC_MESSAGES
and LANG unset unless the row sets them) and compares standard error
whole: a usage error, C1 with no terminal and a download's count line, in
English and in Japanese, chosen by the locale variables in POSIX's order
(LC_ALL, LC_MESSAGES, LANG, the first set and not empty) and by --lang
before all of them.

Usage: language_test.py [--windows] [EMULATOR...] CLI
(--windows: a Windows build, where no locale variable at all means the
user's UI language, so the rows without any are left out)
"""
import os
import pathlib
import subprocess
import sys
import tempfile

ENGLISH, JAPANESE = "en", "ja"
BAD_OPTION = ["--bogus"]
NO_TERMINAL = ["--virtual-terminal=none.json", "--archive=off", "download"]
THREE_RECORDS = ["--virtual-terminal=three.json", "--archive=off", "download"]

# What each run says in each language: (exit status, standard error).
SAID = {
    (ENGLISH, "usage"): (64, "dazozeda-cli: unknown option --bogus\nusage: dazozeda-cli [--lang ja|en]"),
    (JAPANESE, "usage"): (64, "dazozeda-cli: 不明なオプションです: --bogus\n使い方: dazozeda-cli [--lang ja|en]"),
    (ENGLISH, "C1"): (2, "Could not connect to the device\n0 records downloaded.\n"),
    (JAPANESE, "C1"): (2, "デバイスとの接続に失敗しました\n0件取得しました。\n"),
    (ENGLISH, "count"): (0, "3 records downloaded.\n"),
    (JAPANESE, "count"): (0, "3件取得しました。\n"),
    (ENGLISH, "bad lang"): (64, "dazozeda-cli: --lang takes ja or en\nusage:"),
    (JAPANESE, "bad lang"): (64, "dazozeda-cli: --lang には ja または en を指定してください\n使い方:"),
}
RUNS = {"usage": BAD_OPTION, "C1": NO_TERMINAL, "count": THREE_RECORDS}

# (locale variables, words before the run's own, run, language expected)
ROWS = [
    ({"LANG": "en_US.UTF-8"}, [], "usage", ENGLISH),
    ({"LANG": "en_US.UTF-8"}, [], "C1", ENGLISH),
    ({"LANG": "en_US.UTF-8"}, [], "count", ENGLISH),
    ({"LANG": "ja_JP.UTF-8"}, [], "usage", JAPANESE),
    ({"LANG": "ja_JP.UTF-8"}, [], "C1", JAPANESE),
    ({"LANG": "ja_JP.UTF-8"}, [], "count", JAPANESE),
    ({"LANG": "C"}, [], "usage", JAPANESE),
    ({"LANG": "C"}, [], "C1", JAPANESE),
    ({"LANG": "C"}, [], "count", JAPANESE),
    ({"LANG": "POSIX"}, [], "count", JAPANESE),
    ({}, [], "count", JAPANESE),
    ({"LANG": "de_DE.UTF-8"}, [], "count", ENGLISH),
    # LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
    ({"LC_ALL": "en_US.UTF-8", "LANG": "ja_JP.UTF-8"}, [], "count", ENGLISH),
    ({"LC_ALL": "ja_JP.UTF-8", "LC_MESSAGES": "en_US.UTF-8", "LANG": "en_US.UTF-8"}, [], "count", JAPANESE),
    ({"LC_ALL": "C", "LANG": "en_US.UTF-8"}, [], "count", JAPANESE),
    ({"LC_MESSAGES": "en_US.UTF-8", "LANG": "ja_JP.UTF-8"}, [], "count", ENGLISH),
    ({"LC_MESSAGES": "ja_JP.UTF-8", "LANG": "en_US.UTF-8"}, [], "C1", JAPANESE),
    ({"LC_ALL": "", "LC_MESSAGES": "", "LANG": "en_US.UTF-8"}, [], "count", ENGLISH),
    # --lang before the environment, written either way, also before a word
    # the tool refuses.
    ({"LANG": "ja_JP.UTF-8"}, ["--lang", "en"], "C1", ENGLISH),
    ({"LC_ALL": "ja_JP.UTF-8"}, ["--lang=en"], "count", ENGLISH),
    ({"LANG": "en_US.UTF-8"}, ["--lang", "ja"], "count", JAPANESE),
    ({"LANG": "en_US.UTF-8"}, ["--lang=ja"], "usage", JAPANESE),
    ({"LANG": "C.UTF-8"}, ["--lang=en"], "usage", ENGLISH),
    # A word that names no language: a usage error in the environment's language.
    ({"LANG": "en_US.UTF-8"}, ["--lang=de", "download"], "bad lang", ENGLISH),
    ({"LANG": "ja_JP.UTF-8"}, ["--lang", "english", "download"], "bad lang", JAPANESE),
]


def main() -> int:
    arguments = sys.argv[1:]
    windows = arguments[:1] == ["--windows"]
    *emulator, cli = arguments[1:] if windows else arguments
    base = {name: value for name, value in os.environ.items() if name not in ("LC_ALL", "LC_MESSAGES", "LANG")}
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        work = pathlib.Path(scratch)
        (work / "none.json").write_text('{"present": false}')
        (work / "three.json").write_text('{"demo_records": 3}')
        for variables, before, run, language in ROWS:
            if windows and not any(variables.values()):
                continue
            words = before + RUNS.get(run, [])
            done = subprocess.run([*emulator, cli, *words], cwd=work, env=dict(base, **variables),
                                  capture_output=True, timeout=120)
            status, said = SAID[(language, run)]
            err = done.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
            # A usage error goes on with the whole usage; its first lines tell the language.
            whole = run in ("count", "C1")
            if done.returncode != status or (err != said if whole else not err.startswith(said)):
                failures.append(f"{variables} {words}: exit {done.returncode}, stderr {err!r}; "
                                f"expected {status} and {said!r} in {language}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
