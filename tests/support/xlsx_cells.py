"""A workbook read back with openpyxl, as lines of text to compare.

Each sheet is a line "== NAME", then one line per row, its cells separated
by " | ", each cell as its type and value:
  -                     an empty cell
  s:TEXT                a text (repr of the string)
  i:12                  a whole number shown as General
  n:12.3@0.0            a number (as a float) and its number format
  d:2024-03-15 10:30:45@yyyy/mm/dd hh:mm:ss   a date and time and its format
A text cell in a colour adds #RRGGBB. In an expected dump a cell "d:*" (or
any cell ending in "*") matches whatever starts as it does.
"""
import datetime

import openpyxl


def cell_text(cell):
    value = cell.value
    if value is None:
        return "-"
    if isinstance(value, datetime.datetime):
        return f"d:{value:%Y-%m-%d %H:%M:%S}@{cell.number_format}"
    if isinstance(value, bool):
        raise AssertionError(f"a boolean in {cell.coordinate}")
    if isinstance(value, (int, float)):
        if cell.number_format == "General":
            if float(value) != int(value):
                return f"n:{float(value)!r}@General"
            return f"i:{int(value)}"
        return f"n:{float(value)!r}@{cell.number_format}"
    text = f"s:{value!r}"
    color = cell.font.color
    if color is not None and color.type == "rgb" and color.rgb not in (None, "FF000000"):
        text += "#" + color.rgb[-6:]
    return text


def dump(path):
    book = openpyxl.load_workbook(path)
    lines = []
    for sheet in book.worksheets:
        lines.append(f"== {sheet.title}")
        for row in sheet.iter_rows():
            lines.append(" | ".join(cell_text(cell) for cell in row))
    return lines


def matches(expected_lines, actual_lines):
    """The differences between an expected and an actual dump (empty when they agree)."""
    problems = []
    if len(expected_lines) != len(actual_lines):
        problems.append(f"{len(actual_lines)} lines, expected {len(expected_lines)}")
    for number, (want, got) in enumerate(zip(expected_lines, actual_lines), 1):
        want_cells, got_cells = want.split(" | "), got.split(" | ")
        same = len(want_cells) == len(got_cells) and all(
            g.startswith(w[:-1]) if w.endswith("*") else g == w for w, g in zip(want_cells, got_cells))
        if not same:
            problems.append(f"line {number}:\n  got      {got}\n  expected {want}")
    return problems
