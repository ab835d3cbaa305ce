#!/usr/bin/env python3
"""The real program starts whatever its launcher adds to its command line.

Each case starts build/.../app/dazozeda on the virtual terminal with the
offscreen platform and a small library preloaded (close_when_shown) that
reports the main window once the event loop runs and then closes it, so the
program ends by itself. A case passes when the program showed its main
window with the toolkit's options applied, exited with 0, and wrote the one
line about ignored words exactly when there were any.
"""
import os
import subprocess
import sys

IGNORED = "dazozeda: 不明な引数を無視しました:"

# (words, style the toolkit must show or None, words that must be ignored)
CASES = [
    (["--virtual-terminal", "-style", "fusion"], "fusion", []),
    (["-style", "windows", "--virtual-terminal"], "windows", []),
    (["--style=windows", "--virtual-terminal"], "windows", []),
    (["-session", "1234abcd", "--virtual-terminal"], None, []),  # a desktop session's restart
    (["--virtual-terminal", "measurements.csv"], None, ["measurements.csv"]),
    (["--frobnicate", "--virtual-terminal", "-x"], None, ["--frobnicate", "-x"]),
    (["-platform", "offscreen", "--virtual-terminal", "extra"], None, ["extra"]),
]


def run(program, hook, words):
    env = dict(os.environ)
    if "-platform" in words:
        env.pop("QT_QPA_PLATFORM", None)  # the option alone chooses the platform
    else:
        env["QT_QPA_PLATFORM"] = "offscreen"
    env["LD_PRELOAD"] = hook
    # Under AddressSanitizer the preloaded library comes before its runtime.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    return subprocess.run([program, *words], env=env, capture_output=True, timeout=120)


def main() -> int:
    program, hook = sys.argv[1], os.path.abspath(sys.argv[2])
    failures = []
    for words, style, ignored in CASES:
        result = run(program, hook, words)
        lines = result.stderr.decode("utf-8", "replace").splitlines()
        shown = [line for line in lines if line.startswith("shown: ")]
        told = [line for line in lines if line.startswith(IGNORED)]
        problems = []
        if result.returncode != 0:
            problems.append(f"exit status {result.returncode}")
        if len(shown) != 1 or not shown[0].startswith("shown: dz::MainWindow "):
            problems.append("the main window was not shown")
        elif style and f" style={style} " not in shown[0]:
            problems.append(f"the style {style} was not applied")
        elif any(word in shown[0] for word in ("-style", "-platform", "--style")):
            problems.append("the toolkit's options were left in the arguments")
        expected = [f"{IGNORED} {' '.join(ignored)}"] if ignored else []
        if told != expected:
            problems.append(f"ignored-words line {told!r}, expected {expected!r}")
        if problems:
            failures.append(f"{words}: {'; '.join(problems)}\n  stderr: {lines!r}")
    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
