#!/usr/bin/env python3
"""The real program chooses its language as a person expects.

Each case starts build/.../app/dazozeda on the virtual terminal, offscreen,
with the close_when_shown library preloaded (it reports the main window's
caption and Qt's own "Yes" of a message box, then closes the window), in an
environment of its own: the locale variables, and a settings folder
(XDG_CONFIG_HOME) that holds a language chosen in "表示言語" or nothing.
--help is checked the same way, before any window.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

JAPANESE = ("Nerio アプリケーション", "はい(&Y)")
ENGLISH = ("Nerio Application", "&Yes")

# (locale variables, language kept in the settings or None, words, expected)
CASES = [
    ({"LANG": "ja_JP.UTF-8"}, None, [], JAPANESE),
    ({"LANG": "C"}, None, [], JAPANESE),
    ({"LANG": "C.UTF-8"}, None, [], JAPANESE),
    ({}, None, [], JAPANESE),  # nothing set
    ({"LANG": "en_US.UTF-8"}, None, [], ENGLISH),
    ({"LANG": "de_DE.UTF-8"}, None, [], ENGLISH),
    ({"LANG": "en_US.UTF-8", "LC_ALL": "ja_JP.UTF-8"}, None, [], JAPANESE),
    ({"LANG": "ja_JP.UTF-8", "LC_MESSAGES": "en_GB.UTF-8"}, None, [], ENGLISH),
    ({"LANG": "ja_JP.UTF-8"}, "en", [], ENGLISH),  # the choice kept goes before the desktop
    ({"LANG": "en_US.UTF-8"}, "ja", [], JAPANESE),
    ({"LANG": "ja_JP.UTF-8"}, "ja", ["--lang", "en"], ENGLISH),  # --lang goes before both
    ({"LANG": "en_US.UTF-8"}, None, ["--lang=ja"], JAPANESE),
]

HELP_CASES = [
    ({"LANG": "C"}, [], "使い方: dazozeda"),
    ({"LANG": "ja_JP.UTF-8"}, [], "使い方: dazozeda"),
    ({"LANG": "en_US.UTF-8"}, [], "Usage: dazozeda"),
    ({"LANG": "ja_JP.UTF-8"}, ["--lang", "en"], "Usage: dazozeda"),
]

LOCALE_VARIABLES = ["LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LC_CTYPE"]


def environment(variables, config):
    env = {k: v for k, v in os.environ.items() if k not in LOCALE_VARIABLES}
    env.update(variables, XDG_CONFIG_HOME=str(config), QT_QPA_PLATFORM="offscreen")
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    return env


def main() -> int:
    program, hook = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = []
    for variables, kept, words, (title, yes) in CASES:
        with tempfile.TemporaryDirectory() as scratch:
            config = pathlib.Path(scratch)
            if kept:
                (config / "Dazozeda").mkdir()
                (config / "Dazozeda/Dazozeda.conf").write_text(f"[Language]\nlanguage={kept}\n", encoding="utf-8")
            env = dict(environment(variables, config), LD_PRELOAD=hook)
            result = subprocess.run([program, "--virtual-terminal", *words], env=env, capture_output=True, timeout=120)
        lines = [line for line in result.stderr.decode("utf-8", "replace").splitlines() if line.startswith("shown: ")]
        expected = f"title=[{title}] yes=[{yes}]"
        if result.returncode != 0 or len(lines) != 1 or expected not in lines[0]:
            failures.append(f"{variables} kept={kept} {words}: exit {result.returncode}, {lines!r}, "
                            f"expected {expected!r}")
    for variables, words, start in HELP_CASES:
        with tempfile.TemporaryDirectory() as scratch:
            result = subprocess.run([program, *words, "--help"], env=environment(variables, scratch),
                                    capture_output=True, timeout=60)
        if result.returncode != 0 or not result.stdout.decode("utf-8", "replace").startswith(start):
            failures.append(f"--help {variables} {words}: exit {result.returncode}, {result.stdout[:60]!r}")
    print("\n".join(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
