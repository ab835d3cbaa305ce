#!/usr/bin/env python3
"""A throw-away PostgreSQL server for one test process.

Starts a server of Debian's postgresql package in a new temporary folder,
listening on a Unix socket in that folder only (listen_addresses=''), and
prints one line: the folder, which is the host of a connection
(postgresql:///postgres?host=FOLDER&user=dazozeda). Then it waits until its
standard input closes -- the test process that started it has ended, in
whatever way -- stops the server and removes the folder.

The server refuses to run as root, so under root (CI) initdb and pg_ctl run
as the unprivileged user `nobody`. Logins are trusted: only this folder's
socket reaches the server.

With --tcp it listens on 127.0.0.1 as well, on a free port, for a client
that cannot reach a Unix socket (the Windows program under wine). Logins
over TCP need the password it prints (SCRAM; the socket stays trusted):
the line is then "FOLDER PORT PASSWORD".

Usage: postgres_test_server.py [--durable] [--tcp]
  --durable  keep fsync on (benchmarks); tests run without it.
"""
import glob
import os
import pwd
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile

USER = "dazozeda"


def server_bin():
    candidates = sorted(glob.glob("/usr/lib/postgresql/*/bin/initdb"),
                        key=lambda p: [int(x) for x in p.split("/")[4].split(".") if x.isdigit()])
    if candidates:
        return os.path.dirname(candidates[-1])
    found = shutil.which("initdb")
    if found:
        return os.path.dirname(found)
    sys.exit("postgres_test_server: initdb not found (install Debian's postgresql package)")


def free_port():
    """A port of 127.0.0.1 that nothing listens on now."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def main():
    durable = "--durable" in sys.argv[1:]
    tcp = "--tcp" in sys.argv[1:]
    bindir = server_bin()
    as_root = os.geteuid() == 0
    folder = tempfile.mkdtemp(prefix="dz-pg-", dir="/tmp" if as_root else None)
    drop = []
    if as_root:
        nobody = pwd.getpwnam("nobody")
        os.chown(folder, nobody.pw_uid, nobody.pw_gid)
        drop = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}", "--clear-groups"]
    os.chmod(folder, 0o700)
    data = os.path.join(folder, "data")
    log = os.path.join(folder, "server.log")

    def run(*words):
        return subprocess.run([*drop, *words], cwd=folder, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)

    started = False

    def stop(*_):
        if started:
            run(os.path.join(bindir, "pg_ctl"), "-D", data, "-m", "immediate", "-w", "stop")
        shutil.rmtree(folder, ignore_errors=True)
        os._exit(0)

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, stop)
    try:
        login = ["--auth=trust"]
        password = port = None
        if tcp:
            password = secrets.token_hex(16)
            password_file = os.path.join(folder, "password")
            with open(password_file, "w", encoding="ascii") as f:
                f.write(password + "\n")
            if as_root:
                os.chown(password_file, nobody.pw_uid, nobody.pw_gid)
            login = ["--auth-local=trust", "--auth-host=scram-sha-256", "--pwfile", password_file]
        init = run(os.path.join(bindir, "initdb"), "-D", data, "-U", USER, *login, "--no-sync",
                   "-E", "UTF8", "--locale=C")
        if init.returncode != 0:
            raise RuntimeError("initdb failed: " + init.stderr.decode(errors="replace"))
        settings = f"-k {folder} -c listen_addresses='' -c max_connections=40"
        if tcp:
            port = free_port()
            settings = f"-k {folder} -c listen_addresses=127.0.0.1 -p {port} -c max_connections=40"
        if not durable:
            settings += " -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
        started = True
        start = run(os.path.join(bindir, "pg_ctl"), "-D", data, "-l", log, "-w", "-t", "120", "-o", settings,
                    "start")
        if start.returncode != 0:
            with open(log, encoding="utf-8", errors="replace") as f:
                raise RuntimeError("pg_ctl start failed: " + start.stderr.decode(errors="replace") + f.read())
        print(f"{folder} {port} {password}" if tcp else folder, flush=True)
        # Until the test process is gone.
        while sys.stdin.buffer.read(4096):
            pass
    except Exception as error:  # noqa: BLE001 - reported, then cleaned up
        print("postgres_test_server: " + str(error), file=sys.stderr, flush=True)
        print("", flush=True)
    stop()


if __name__ == "__main__":
    main()
