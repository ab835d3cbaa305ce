#!/usr/bin/env python3
"""Starts dazozeda.exe --virtual-terminal under wine with Qt's real windows
platform plugin on a virtual X display (Xvfb), as a user would work with it:
presses データ取得 with the keyboard, confirms the count message, saves the
table through wine's own save dialog and checks the file's 120 rows, then
opens the version box from the system menu and closes it. With
--screenshot FILE it also keeps a picture of the main window after the
download.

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
ABOUT_CAPTION = "バージョン情報"  # the version box's caption
MESSAGE_CAPTION = "USB通信"  # the count message's caption
RECORDS = 120  # what the virtual terminal holds
# The centre of CSV出力 in the main window (its template's place, in pixels
# with the font of the tests' wine prefix).
CSV_BUTTON_AT = ("206", "48")
CLICK_TRIES = 4
KEY_TRIES = 4
ATTEMPTS = 2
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
    # By class: every window of wine's has one, while some (the save
    # dialog) have an empty name.
    found = run("xdotool", "search", "--onlyvisible", "--class", ".", env=env, check=False)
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
    raise TimeoutError(f"timed out waiting for {what}")


def key(env, *keys):
    run("xdotool", "key", "--delay", "50", *keys, env=env)


def return_until_closed(env, window, what, program, pause, wait):
    """Return until the box has closed: a key that a window still appearing
    lets go by is given again; a closed box takes none."""
    for _ in range(KEY_TRIES):
        time.sleep(pause)
        key(env, "Return")
        try:
            wait_for(lambda: window not in visible_windows(env), f"{what} to close", program, wait)
            return
        except TimeoutError:
            continue
    raise TimeoutError(f"{what} did not close")


def new_window(env, known):
    """A visible window that is none of the known ones, named or not."""
    return next((w for w in visible_windows(env) if w not in known), None)


def csv_lines(path):
    """The file's lines once it is complete (ends in a line break), else None."""
    try:
        data = path.read_bytes()
    except OSError:
        return None
    return data.split(b"\r\n")[:-1] if data.endswith(b"\r\n") else None


def take_window_picture(env, window, path):
    """From the screen, cut to the window: the window's own pixels are not
    kept by the X server between redraws."""
    shape = dict(line.split("=", 1) for line in run(
        "xdotool", "getwindowgeometry", "--shell", window, env=env).stdout.split())
    path.parent.mkdir(parents=True, exist_ok=True)
    run("import", "-window", "root", "-crop",
        f"{shape['WIDTH']}x{shape['HEIGHT']}+{shape['X']}+{shape['Y']}", "+repage", str(path), env=env)


def work_through(wine_run, prefix, program_path, screenshot):
    """One run of the program from its start to the version box; raises on
    a step that does not happen."""
    xvfb, display = start_display()
    env = dict(os.environ, DISPLAY=display, LC_ALL="C.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)  # the real windows plugin
    env.pop("QT_QPA_FONTDIR", None)
    program = None
    try:
        with tempfile.TemporaryDirectory() as scratch:
            # In Japanese whatever wine's own display language is (English in a
            # fresh prefix): the steps find the windows by their Japanese texts.
            program = subprocess.Popen([wine_run, prefix, program_path, "--virtual-terminal", "--lang", "ja"], cwd=scratch,
                                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            main_window = wait_for(
                lambda: next((w for w, n in visible_windows(env).items() if n == CAPTION), None),
                "the main window", program)
            time.sleep(5.0)  # its first paint and its focus on データ取得

            # データ取得: the progress window, then the count message, found
            # by its caption (the progress window has none).
            key(env, "space")
            message = wait_for(
                lambda: next((w for w, n in visible_windows(env).items() if n == MESSAGE_CAPTION), None),
                "the count message", program)
            return_until_closed(env, message, "the count message", program, pause=3.0, wait=20)
            time.sleep(3.0)  # the table drawn where the message was
            if screenshot:
                take_window_picture(env, main_window, screenshot)

            # CSV出力, clicked: wine's own save dialog. A click that a busy
            # machine lets go by is given again; once the dialog is open it
            # holds the main window, so another click does nothing.
            csv_path = pathlib.Path(scratch) / "records.csv"
            before_dialog = set(visible_windows(env))
            dialog = None
            for _ in range(CLICK_TRIES):
                run("xdotool", "mousemove", "--window", main_window, *CSV_BUTTON_AT, "click", "1", env=env)
                try:
                    dialog = wait_for(lambda: new_window(env, before_dialog), "the save dialog", program, 20)
                    break
                except TimeoutError:
                    continue
            if dialog is None:
                raise TimeoutError("the save dialog did not open")
            time.sleep(5.0)  # until its name field takes keys
            # The path as a Windows path on wine's Z: drive.
            run("xdotool", "type", "--delay", "30", "Z:" + str(csv_path).replace("/", "\\"), env=env)
            time.sleep(1.0)
            key(env, "Return")
            wait_for(lambda: dialog not in visible_windows(env), "the save dialog to close", program)
            lines = wait_for(lambda: csv_lines(csv_path), "the CSV file", program)
            if len(lines) != 1 + RECORDS or not lines[0].startswith(b"RecNo."):
                raise AssertionError(f"the CSV has {len(lines)} lines, header {lines[0][:20]!r}; "
                                     f"expected a header and {RECORDS} rows")

            # The system menu's version item: the menu's last item (wine's own
            # system menu has an "About Wine" item with the same mnemonic).
            time.sleep(2.0)
            key(env, "alt+space")
            time.sleep(2.0)
            key(env, "End", "Return")
            about = wait_for(lambda: next((w for w, n in visible_windows(env).items() if n == ABOUT_CAPTION), None),
                             "the version box", program)
            return_until_closed(env, about, "the version box", program, pause=2.0, wait=10)
    except (RuntimeError, TimeoutError):
        # What the screen showed when a step timed out, for whoever reads the log.
        if os.environ.get("DZ_DESKTOP_FAILURE_PICTURE"):
            run("import", "-window", "root", os.environ["DZ_DESKTOP_FAILURE_PICTURE"], env=env, check=False)
        raise
    finally:
        if program is not None and program.poll() is None:
            program.kill()
            program.wait(timeout=30)
        subprocess.run([wine_run, prefix, "--wait"], check=False)
        xvfb.kill()
        xvfb.wait(timeout=30)


def main() -> int:
    wine_run, prefix, program_path = (str(pathlib.Path(a).resolve()) for a in sys.argv[1:4])
    screenshot = None
    if len(sys.argv) == 6 and sys.argv[4] == "--screenshot":
        screenshot = pathlib.Path(sys.argv[5]).resolve()
    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            print(f"{tool} is missing (scripts/bootstrap installs it)")
            return 1
    # A key that a loaded machine lets go by makes a step time out: the
    # whole run is given one more chance from a fresh start. A wrong CSV is
    # no such step and fails at once.
    for attempt in range(1, ATTEMPTS + 1):
        try:
            work_through(wine_run, prefix, program_path, screenshot)
            print("the real main window under wine: download, count message, CSV of "
                  f"{RECORDS} rows through the save dialog, version box (attempt {attempt})")
            return 0
        except (RuntimeError, TimeoutError) as step:
            print(f"attempt {attempt}: {step}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
