#!/usr/bin/env python3
"""Runs the code page 932 table generator (on Windows, or under wine) and
compares what it writes with the committed text/cp932_table.cpp.

Usage: cp932_table_check.py TABLE COMMAND...  (COMMAND: the generator, with
the emulator before it when there is one)
"""
import subprocess
import sys


def main() -> int:
    table, command = sys.argv[1], sys.argv[2:]
    generated = subprocess.run(command, capture_output=True, check=True, timeout=120).stdout
    committed = open(table, "rb").read()
    if generated != committed:
        print(f"{table} differs from what the generator writes now; regenerate it "
              "(tools/cp932_table/main.cpp says how)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
