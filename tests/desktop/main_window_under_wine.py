#!/usr/bin/env python3
"""Starts dazozeda.exe --virtual-terminal under wine with Qt's real windows
platform plugin on a virtual X display (Xvfb), as a user would work with it:
presses データ取得 with the keyboard, confirms the count message, saves the
table with CSV出力 through the save dialog, checks the 120 rows of the file,
and opens the version box from the window's system menu. With --screenshot FILE it also keeps a picture of the main window
after the download.

Usage: main_window_under_wine.py WINE_RUN PREFIX PROGRAM [--screenshot FILE]

Keys go to the focused window with xdotool (XTEST): the download button is
the window's first tab stop, so it has the focus when the window opens.
Without a window manager wine draws no frames: the pictures show the client
areas.
"""
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

CAPTION = "Nerio アプリケーション"  # the main window's caption
TIMEOUT_S = 90


def run(*args, env=None, check=True):
    return subprocess.run(list(args), env=env, check=check, capture_output=True, text=True, timeout=60)


def start_display():
    """Xvfb on the first free display number; returns (process, DISPLAY)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        raise RuntimeError("Xvfb did not start")
    return xvfb, ":" + number


def visible_windows(env):
    """{window id: name} of the display's visible windows."""
    found = run("xdotool", "search", "--onlyvisible", "--name", ".", env=env, check=False)
    windows = {}
    for wid in found.stdout.split():
        name = run("xdotool", "getwindowname", wid, env=env, check=False).stdout.strip()
        windows[wid] = name
    return windows


def wait_for(predicate, what, program, timeout_s=TIMEOUT_S):
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        if program.poll() is not None:
            raise RuntimeError(f"the program ended (status {program.returncode}) while waiting for {what}")
        time.sleep(0.25)
    raise RuntimeError(f"timed out waiting for {what}")


def key(env, *keys):
    run("xdotool", "key", "--delay", "50", *keys, env=env)


def main() -> int:
    wine_run, prefix, program_path = (str(pathlib.Path(a).resolve()) for a in sys.argv[1:4])
    screenshot = None
    if len(sys.argv) == 6 and sys.argv[4] == "--screenshot":
        screenshot = pathlib.Path(sys.argv[5]).resolve()
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing (scripts/bootstrap installs it)")
            return 1

    xvfb, display = start_display()
    program = None
    try:
        with tempfile.TemporaryDirectory() as scratch:
            env = dict(os.environ, DISPLAY=display, LC_ALL="C.UTF-8")
            env.pop("QT_QPA_PLATFORM", None)  # the real windows plugin
            env.pop("QT_QPA_FONTDIR", None)
            program = subprocess.Popen([wine_run, prefix, program_path, "--virtual-terminal"], cwd=scratch,
                                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            main_window = wait_for(
                lambda: next((w for w, n in visible_windows(env).items() if n == CAPTION), None),
                "the main window", program)
            run("xdotool", "windowactivate", "--sync", main_window, env=env, check=False)
            time.sleep(1.0)

            # データ取得: the progress window, then the count message.
            key(env, "space")
            # The progress window has no caption; the count message has one.
            message = wait_for(
                lambda: next((w for w, n in visible_windows(env).items() if w != main_window and n), None),
                "the count message", program)
            time.sleep(0.5)
            key(env, "Return")
            wait_for(lambda: message not in visible_windows(env), "the count message to close", program)
            time.sleep(3.0)  # the table drawn where the message was
            if screenshot:
                screenshot.parent.mkdir(parents=True, exist_ok=True)
                run("import", "-window", main_window, str(screenshot), env=env)

            # CSV出力, the tab stop before データ取得 (the table keeps Tab for
            # its cells): the save dialog (wine's own, whose window xdotool
            # does not list), the file name typed, saved.
            run("xdotool", "windowactivate", "--sync", main_window, env=env, check=False)
            key(env, "shift+Tab", "space")
            target = pathlib.Path(scratch) / "records.csv"
            windows_path = "Z:" + str(target).replace("/", "\\")
            # The dialog gives no sign xdotool can read that it is ready:
            # the name is typed once it has had time to open, and again
            # (over the first, selected) should the first not have reached it.
            for attempt in range(3):
                time.sleep(8.0)
                if attempt:
                    key(env, "ctrl+a")
                run("xdotool", "type", "--delay", "30", windows_path, env=env)
                key(env, "Return")
                try:
                    wait_for(lambda: target.exists() and target.stat().st_size > 0, "the CSV file", program,
                             timeout_s=20)
                    break
                except RuntimeError:
                    if attempt == 2:
                        raise
            time.sleep(1.0)
            data = target.read_bytes()
            lines = data.split(b"\r\n")
            if lines and lines[-1] == b"":
                lines.pop()
            if len(lines) != 121:
                print(f"records.csv holds {len(lines)} lines, expected a header and 120 rows")
                return 1
            if not lines[0].startswith(b"RecNo."):
                print(f"records.csv starts with {lines[0][:40]!r}")
                return 1

            # The system menu (Alt+Space) has the version item, whose
            # mnemonic opens the version box.
            run("xdotool", "windowactivate", "--sync", main_window, env=env, check=False)
            time.sleep(0.5)
            key(env, "alt+space")
            time.sleep(1.0)
            key(env, "a")
            version_box = wait_for(
                lambda: next((w for w, n in visible_windows(env).items() if n == "バージョン情報"), None),
                "the version box from the system menu", program)
            key(env, "Return")
            wait_for(lambda: version_box not in visible_windows(env), "the version box to close", program)
            print("the real main window under wine: 120 records downloaded, confirmed and saved as CSV; "
                  "the system menu opens the version box")
            return 0
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait(timeout=30)
        subprocess.run([wine_run, prefix, "--wait"], check=False)
        xvfb.kill()
        xvfb.wait(timeout=30)


if __name__ == "__main__":
    sys.exit(main())
