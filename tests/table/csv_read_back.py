#!/usr/bin/env python3
"""Reads a CSV file written by the core back with Python's csv module.

Usage: csv_read_back.py WRITER WORKDIR. Cells holding commas, double
quotes, CR and LF must come back as the same fields; every other byte
(code page 932 included) exactly as it went in.
"""
import csv
import os
import subprocess
import sys

ROWS = [
    [b"1", b"12.34", b"56.78", b"GOOD"],
    [b"2", b"1,5", b"x", b"LOW"],
    [b'say "hi"', b'"', b'""', b","],
    [b"two\r\nlines", b"cr\ronly", b"lf\nonly", b"\x82\x50\x82\x51"],
    [b"", b" 12 ", b"a;b", b"\t"],
    [b"unset"],
]
HEADER = ["No.", "Tension(N)", "Freq(Hz)", "Judge"]


def main():
    writer, workdir = sys.argv[1], sys.argv[2]
    os.makedirs(workdir, exist_ok=True)
    cells_path = os.path.join(workdir, "cells.txt")
    out_path = os.path.join(workdir, "out.csv")
    with open(cells_path, "w") as cells:
        for row in ROWS:
            cells.write(" ".join(cell.hex() or "-" for cell in row) + "\n")
    subprocess.run([writer, cells_path, out_path], check=True)

    data = open(out_path, "rb").read()
    assert not data.startswith(b"\xef\xbb\xbf"), "no byte order mark"
    assert data.endswith(b",\r\n"), "the last line ends with a comma and CR LF"

    with open(out_path, newline="", encoding="latin-1") as f:
        read = list(csv.reader(f))
    expected = [HEADER + [""]]
    for row in ROWS:
        fields = [cell.decode("latin-1") for cell in row]
        expected.append(fields + [""] * (len(HEADER) - len(fields)) + [""])
    if read != expected:
        print("read back:", read, "\nexpected: ", expected)
        return 1
    print("read back", len(read), "lines with the right fields")
    return 0


if __name__ == "__main__":
    sys.exit(main())
