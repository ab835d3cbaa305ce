#!/usr/bin/env python3
"""Workbooks written by workbook_sample_writer, read back with openpyxl:
every cell's type, value, number format and grade colour; the statistics
sheet against the statistics table's CSV of the same rows; the sheets a
list continues on past a sheet's rows; the same numbers under a locale
with a decimal comma.

Usage: workbook_read_back.py WRITER SCRATCH_FOLDER
"""
import csv
import io
import os
import pathlib
import re
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "support"))
import openpyxl  # noqa: E402
import xlsx_cells  # noqa: E402

DATE = "yyyy/mm/dd hh:mm:ss"
TITLES = ("s:'RecNo.' | s:'UnitNo.' | s:'Mass' | s:'Width' | s:'Span' | s:'SelNo.' | s:'DateTime' | "
          "s:'Tension(N)' | s:'Freq(Hz)' | s:'Lower' | s:'Upper' | s:'JdgType' | s:'JdgRslt'")

# (cells as bytes, the row as read back)
RECORD_ROWS = [
    # The record table's example record.
    ([b"1", b"007", b"012.3", b"050.0", b"0600", b"05", b"24/03/15 10:30:45", b"123.4", b"056.7", b"100.0",
      b"150", b"N ", b"GOOD"],
     f"i:1 | i:7 | n:12.3@0.0 | n:50.0@0.0 | n:600.0@0 | i:5 | d:2024-03-15 10:30:45@{DATE} | n:123.4@0.0 | "
     f"n:56.7@0.0 | n:100.0@0.0 | n:150.0@0 | s:'N ' | s:'GOOD'#008000"),
    # Blanks, "----", a date that is no date (30 February), a number with
    # blanks around it and one with a blank inside.
    ([b"2", b"008", b"", b"   ", b"0600", b"05", b"24/02/30 10:30:45", b"----", b" 12.3 ", b"12 3", b"",
      b"--", b"----"],
     "i:2 | i:8 | - | s:'   ' | n:600.0@0 | i:5 | s:'24/02/30 10:30:45' | s:'----' | n:12.3@0.0 | s:'12 3' | - | "
     "s:'--' | s:'----'"),
    # Code page 932: Japanese bytes (判定), half-width katakana (ｱｲ), a byte
    # it does not define (0x80); a negative SelNo.; the last day of a leap
    # February; HIGH in its colour.
    ([b"3", b"255", b"-001.5", b"050.0", b"0600", b"-1", b"24/02/29 23:59:59", b"151.2", b"057.0", b"100.0",
      b"\xb1\xb2", b"\x94\xbb\x92\xe8", b"HIGH"],
     f"i:3 | i:255 | n:-1.5@0.0 | n:50.0@0.0 | n:600.0@0 | i:-1 | d:2024-02-29 23:59:59@{DATE} | n:151.2@0.0 | "
     f"n:57.0@0.0 | n:100.0@0.0 | s:'ｱｲ' | s:'判定' | s:'HIGH'#C80000"),
    # LOW in its colour; a date of bytes that are no digits, with a pair code
    # page 932 does not define.
    ([b"4", b"007", b"012.3", b"050.0", b"0600", b"05", b"2\x85\x40/03/15 10:30:4", b"099.5", b"051.0", b"100.0",
      b"150", b"N ", b"LOW"],
     "i:4 | i:7 | n:12.3@0.0 | n:50.0@0.0 | n:600.0@0 | i:5 | s:'2?/03/15 10:30:4' | n:99.5@0.0 | n:51.0@0.0 | "
     "n:100.0@0.0 | n:150.0@0 | s:'N ' | s:'LOW'#0000E0"),
]


def write_cells(path, rows):
    path.write_text("".join(" ".join(cell.hex() or "-" for cell in row) + "\n" for row in rows))


def run_writer(writer, kind, rows, out, *more, env=None):
    cells = out.with_suffix(".cells")
    write_cells(cells, rows)
    subprocess.run([writer, kind, str(cells), str(out), *more], check=True, env=env)


def stats_lines(stats_csv):
    """The statistics CSV as the dump shows it, each figure typed by its column."""
    rows = list(csv.reader(io.StringIO(stats_csv.read_bytes().decode("cp932"))))
    lines = [" | ".join(f"s:{title!r}" for title in rows[0])]
    integer = {"SelNo.", "n", "GOOD", "HIGH", "LOW"}
    decimal = {"Lower", "Upper", "mean", "sd", "min", "max", "Cp", "Cpk"}
    for row in rows[1:]:
        cells = []
        for title, text in zip(rows[0], row):
            if text == "":
                cells.append("-")
            elif title in integer and re.fullmatch(r"\s*[-+]?\d+\s*", text):
                cells.append(f"i:{int(text)}")
            elif title in decimal and re.fullmatch(r"\s*[-+]?(\d+\.?\d*|\.\d+)\s*", text):
                decimals = len(text.strip().partition(".")[2])
                cells.append(f"n:{float(text)!r}@" + ("0." + "0" * decimals if decimals else "0"))
            else:
                cells.append(f"s:{text!r}")
        lines.append(" | ".join(cells))
    return lines


def check(name, expected, actual, failures):
    for problem in xlsx_cells.matches(expected, actual):
        failures.append(f"{name}: {problem}")


def main():
    writer, scratch = sys.argv[1], pathlib.Path(sys.argv[2])
    shutil.rmtree(scratch, ignore_errors=True)
    scratch.mkdir(parents=True)
    failures = []

    # The record table: every cell, then the statistics of the same rows.
    book = scratch / "records.xlsx"
    run_writer(writer, "record", [row for row, _ in RECORD_ROWS], book, "1048575", str(scratch / "stats.csv"))
    stats = stats_lines(scratch / "stats.csv")
    check("record table", ["== 測定データ", TITLES, *(line for _, line in RECORD_ROWS), "== 統計", *stats],
          xlsx_cells.dump(book), failures)
    sheet = openpyxl.load_workbook(book)["測定データ"]
    if sheet.freeze_panes != "A2":
        failures.append(f"record table: frozen at {sheet.freeze_panes}, not below the titles")
    if sheet.auto_filter.ref != "A1:M5":
        failures.append(f"record table: autofilter {sheet.auto_filter.ref}")
    for letter, least in (("G", 19), ("L", 4), ("A", 6)):
        width = sheet.column_dimensions[letter].width
        if width is None or width < least:
            failures.append(f"record table: column {letter} is {width} wide, under {least}")

    # The same under a locale that writes a decimal comma.
    german = dict(os.environ, LC_ALL="de_DE.UTF-8")
    if subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.lower().count("de_de.utf8"):
        book = scratch / "german.xlsx"
        run_writer(writer, "record", [row for row, _ in RECORD_ROWS], book, env=german)
        check("decimal-comma locale", ["== 測定データ", TITLES, *(line for _, line in RECORD_ROWS), "== 統計", *stats],
              xlsx_cells.dump(book), failures)

    # Past a sheet's rows (two here), the rows go on over further sheets,
    # each with its titles; the statistics take in every row.
    book = scratch / "overflow.xlsx"
    five = [[str(n).encode(), b"007", b"012.3", b"050.0", b"0600", b"05", b"24/03/15 10:30:45", f"12{n}.0".encode(),
             b"056.7", b"100.0", b"150", b"N ", b"GOOD"] for n in range(1, 6)]
    run_writer(writer, "record", five, book, "2", str(scratch / "five.csv"))
    dumped = xlsx_cells.dump(book)
    sheets = [line for line in dumped if line.startswith("== ")]
    if sheets != ["== 測定データ", "== 測定データ (2)", "== 測定データ (3)", "== 統計"]:
        failures.append(f"overflow: sheets {sheets}")
    else:
        first_cells = [line.split(" | ")[0] for line in dumped if not line.startswith("==")]
        if first_cells[:9] != ["s:'RecNo.'", "i:1", "i:2", "s:'RecNo.'", "i:3", "i:4", "s:'RecNo.'", "i:5",
                               "s:'SelNo.'"]:
            failures.append(f"overflow: first cells {first_cells}")
        check("overflow statistics", stats_lines(scratch / "five.csv"), dumped[dumped.index("== 統計") + 1:],
              failures)
        for name, ref in (("測定データ (2)", "A1:M3"), ("測定データ (3)", "A1:M2")):
            sheet = openpyxl.load_workbook(book)[name]
            if sheet.auto_filter.ref != ref or sheet.freeze_panes != "A2":
                failures.append(f"overflow: {name} filter {sheet.auto_filter.ref}, frozen {sheet.freeze_panes}")

    # The live list: No., Tension(N), Freq(Hz), Judge; no statistics.
    book = scratch / "live.xlsx"
    run_writer(writer, "live", [[b"1", b"123.4", b"056.7", b"GOOD"], [b"2", b"\xb1", b"", b"----"]], book)
    check("live list", ["== 測定データ", "s:'No.' | s:'Tension(N)' | s:'Freq(Hz)' | s:'Judge'",
                        "i:1 | n:123.4@0.0 | n:56.7@0.0 | s:'GOOD'#008000", "i:2 | s:'ｱ' | - | s:'----'"],
          xlsx_cells.dump(book), failures)

    # The history list adds 取得日時, a date and time of four-digit years.
    book = scratch / "history.xlsx"
    row, line = RECORD_ROWS[0]
    run_writer(writer, "history", [row + [b"2026/12/17 01:02:03"]], book)
    check("history list", ["== 測定データ", TITLES + " | s:'取得日時'", line + f" | d:2026-12-17 01:02:03@{DATE}",
                           "== 統計"], xlsx_cells.dump(book)[:4], failures)

    # In English the sheets and the added title are English; the column keeps
    # its kind (dates), the CSV titles stay as they are.
    book = scratch / "history-english.xlsx"
    cells = book.with_suffix(".cells")
    write_cells(cells, [row + [b"2026/12/17 01:02:03"]])
    subprocess.run([writer, "--lang", "en", "history", str(cells), str(book)], check=True)
    check("history list in English", ["== Measurements", TITLES + " | s:'Downloaded'",
                                      line + f" | d:2026-12-17 01:02:03@{DATE}", "== Statistics"],
          xlsx_cells.dump(book)[:4], failures)

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
