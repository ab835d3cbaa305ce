#!/usr/bin/env python3
"""dazozeda-cli.exe under wine keeps its downloads in a PostgreSQL server of
the Linux host: the server listens on 127.0.0.1 (wine's sockets reach no
Unix socket of the host) and asks for a password, which the program gets
from libpq's PGPASSWORD, never from its command line.

Checks: a download of the virtual terminal's 120 records into the server;
history reads the same 120 back through libpq; the server's own psql
counts them; a wrong password is refused with the archive's message and a
failing status.

Usage: postgres_under_wine.py SERVER_SCRIPT WINE_RUN PREFIX PROGRAM
"""
import os
import shutil
import subprocess
import sys

RECORDS = 120


def psql_bin():
    for version in sorted(os.listdir("/usr/lib/postgresql"), reverse=True):
        candidate = f"/usr/lib/postgresql/{version}/bin/psql"
        if os.path.exists(candidate):
            return candidate
    return shutil.which("psql")


def main() -> int:
    server_script, wine_run, prefix, program = sys.argv[1:5]
    server = subprocess.Popen([sys.executable, server_script, "--tcp"], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    try:
        line = server.stdout.readline().split()
        if len(line) != 3:
            print("the PostgreSQL server did not start")
            return 1
        _folder, port, password = line
        archive = f"--archive=postgresql://dazozeda@127.0.0.1:{port}/postgres"

        def cli(*words, secret=password):
            env = dict(os.environ, PGPASSWORD=secret)
            return subprocess.run([wine_run, prefix, program, "--virtual-terminal", archive, *words], env=env,
                                  capture_output=True, timeout=300)

        download = cli("download")
        if download.returncode != 0:
            print("download failed:", download.returncode, download.stderr.decode(errors="replace"))
            return 1
        history = cli("history")
        rows = [r for r in history.stdout.split(b"\r\n")[1:] if r]
        if history.returncode != 0 or len(rows) != RECORDS:
            print(f"history: status {history.returncode}, {len(rows)} rows; expected {RECORDS}:",
                  history.stderr.decode(errors="replace"))
            return 1

        counted = subprocess.run([psql_bin(), "-h", "127.0.0.1", "-p", port, "-U", "dazozeda", "-d", "postgres",
                                  "-tAc", "SELECT count(*) FROM archive_records"],
                                 env=dict(os.environ, PGPASSWORD=password), capture_output=True, text=True,
                                 timeout=60)
        if counted.stdout.strip() != str(RECORDS):
            print("the server holds", repr(counted.stdout.strip()), "records:", counted.stderr)
            return 1

        refused = cli("history", secret="not-the-password")
        if refused.returncode == 0 or b"archive" not in refused.stderr:
            print("a wrong password was not refused:", refused.returncode, refused.stderr.decode(errors="replace"))
            return 1
        print(f"dazozeda-cli.exe under wine: {RECORDS} records into PostgreSQL on 127.0.0.1 and back; "
              "a wrong password refused")
        return 0
    finally:
        server.stdin.close()
        server.wait(timeout=120)
        subprocess.run([wine_run, prefix, "--wait"], check=False)


if __name__ == "__main__":
    sys.exit(main())
