#!/usr/bin/python3
"""Reads the written workbooks back with openpyxl and compares them with the expected sheets.

Usage: check_workbooks.py <folder of written workbooks> <folder of expected sheets>

Each expected sheet (a JSON file) names its workbook and sheet, the column widths as the
workbook stores them (libxlsxwriter stores a width w set in characters as w + 0.7109375), and
every non-empty cell: value, type, and style (font name and size, bold, number format). Long
runs of row labels are given as lists in row_labels.json. Cells listed under "blanks" must be
empty and carry the given style. Every non-empty cell of the workbook must be expected.

Exits 0 when all match, 1 on a difference, 77 (skipped) when openpyxl is missing, unless the
run is on CI (CI=true), where a missing openpyxl is a failure.
"""
import json
import math
import os
import sys

try:
    import openpyxl
    from openpyxl.utils import get_column_letter, column_index_from_string
except ImportError:
    if os.environ.get("CI") == "true":
        print("openpyxl is missing (python3-openpyxl); scripts/setup installs it")
        sys.exit(1)
    print("openpyxl is missing: skipped")
    sys.exit(77)

# Style codes of the expected sheets: (font name, font size, bold, number format).
STYLES = {
    "u": ("Calibri", 11, False, "General"),  # no style: the library's default
    "r": ("Calibri", 12, False, "General"),
    "b": ("Calibri", 12, True, "General"),
    "d0": ("Calibri", 12, False, "0"),
    "d1": ("Calibri", 12, False, "0.0"),
    "d2": ("Calibri", 12, False, "0.00"),
    "d3": ("Calibri", 12, False, "0.000"),
}


def expected_cells(sheet, labels):
    cells = {}
    for run in sheet.get("runs", []):
        column = run["column"]
        for offset, label in enumerate(labels[run["labels"]]):
            if label:
                cells[f"{column}{run['firstRow'] + offset}"] = [label, run["style"]]
    for ref, value_and_style in sheet["cells"].items():
        cells[ref] = value_and_style  # a listed cell says more than its run
    return cells


def style_of(cell):
    font = cell.font
    return (font.name, float(font.sz), bool(font.b), cell.number_format)


def describe_style(code):
    name, size, bold, number_format = STYLES[code]
    return (name, float(size), bold, number_format)


def same_value(actual, expected):
    if isinstance(expected, str):
        return actual == expected
    if isinstance(actual, bool) or not isinstance(actual, (int, float)):
        return False
    return math.isclose(actual, expected, rel_tol=1e-9, abs_tol=1e-12)


def stored_widths(worksheet):
    widths = {}
    for dimension in worksheet.column_dimensions.values():
        if not dimension.customWidth:
            continue
        for index in range(dimension.min, dimension.max + 1):
            widths[get_column_letter(index)] = dimension.width
    return widths


def check_sheet(workbook_folder, sheet, labels):
    problems = []
    path = os.path.join(workbook_folder, sheet["file"])
    workbook = openpyxl.load_workbook(path)
    if workbook.sheetnames != [sheet["sheet"]]:
        return [f"sheets {workbook.sheetnames}, expected [{sheet['sheet']!r}]"]
    worksheet = workbook[sheet["sheet"]]

    expected = expected_cells(sheet, labels)
    found = {}
    for row in worksheet.iter_rows():
        for cell in row:
            if cell.value is not None:
                found[cell.coordinate] = cell

    for ref in sorted(set(found) - set(expected), key=sort_key):
        problems.append(f"{ref}: unexpected {found[ref].value!r}")
    for ref in sorted(expected, key=sort_key):
        value, style = expected[ref]
        cell = found.get(ref)
        if cell is None:
            problems.append(f"{ref}: missing {value!r}")
            continue
        expected_type = "s" if isinstance(value, str) else "n"
        if cell.data_type != expected_type:
            problems.append(f"{ref}: type {cell.data_type!r}, expected {expected_type!r}")
        if not same_value(cell.value, value):
            problems.append(f"{ref}: {cell.value!r}, expected {value!r}")
        if style_of(cell) != describe_style(style):
            problems.append(f"{ref}: style {style_of(cell)}, expected {describe_style(style)}")

    for ref, style in sheet.get("blanks", {}).items():
        cell = worksheet[ref]
        if cell.value is not None:
            problems.append(f"{ref}: {cell.value!r}, expected a blank")
        elif style_of(cell) != describe_style(style):
            problems.append(f"{ref}: blank style {style_of(cell)}, expected {describe_style(style)}")

    widths = stored_widths(worksheet)
    if widths != sheet["widths"]:
        problems.append(f"column widths {widths}, expected {sheet['widths']}")
    return problems


def sort_key(ref):
    letters = "".join(c for c in ref if c.isalpha())
    return (int(ref[len(letters):]), column_index_from_string(letters))


def main():
    workbook_folder, expected_folder = sys.argv[1], sys.argv[2]
    with open(os.path.join(expected_folder, "row_labels.json"), encoding="utf-8") as f:
        labels = json.load(f)
    failed = 0
    names = sorted(n for n in os.listdir(expected_folder)
                   if n.endswith(".json") and n != "row_labels.json")
    for name in names:
        with open(os.path.join(expected_folder, name), encoding="utf-8") as f:
            sheet = json.load(f)
        problems = check_sheet(workbook_folder, sheet, labels)
        print(f"{sheet['file']}: {'ok' if not problems else 'differs'}")
        for problem in problems:
            print(f"  {problem}")
        failed += bool(problems)
    print(f"{len(names) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
