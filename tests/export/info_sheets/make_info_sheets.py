#!/usr/bin/python3
"""Writes the info-sheet fixtures of the roster tests into this folder.

roster.xlsx and no_teams.xlsx are written with openpyxl (shared strings, as spreadsheet
programs write them); inline_strings.xlsx, zip_bomb.xlsx, dtd.xlsx and five_parts.xlsx are put together by hand,
part by part, because openpyxl never writes inline strings, oversized parts or a DOCTYPE.
Run it again after changing it: /usr/bin/python3 make_info_sheets.py (Debian's openpyxl)
"""
import os
import zipfile

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))


def roster():
    wb = openpyxl.Workbook()
    first = wb.active
    first.title = "Read me"
    first["A1"] = "Teams follow; this sheet is no team."
    u18 = wb.create_sheet("U18")
    u18["A1"] = "PLAYER metadata"
    u18["C3"], u18["D3"], u18["E3"] = "Position", "Height", "Position"
    u18["B4"], u18["C4"], u18["D4"], u18["E4"] = "Ada Lovelace", "Wing", 172, "Centre"
    u18["B5"] = "Ben Carter"  # no attribute: no attribute map
    u18["B6"], u18["D6"] = "Cleo Diaz", 180.5
    # an empty B cell ends the list
    u18["B8"] = "Not read"
    blank = wb.create_sheet("Notes")
    blank["B4"] = "Not an athlete"
    seniors = wb.create_sheet("Seniors")
    seniors["A1"] = "Player Metadata"
    seniors["C3"] = "Club"
    seniors["B4"], seniors["C4"] = "Dana Evans", "North"
    exercises = wb.create_sheet("Exercises")
    exercises["B4"], exercises["C4"], exercises["D4"], exercises["E4"] = (
        "STADEX", "Rowing", "tenvo", "Adlox")
    exercises["B5"], exercises["B6"] = "Mid-thigh pull", "Squat hold"
    exercises["C5"] = "Skipped"
    exercises["D5"] = "Hamstring pull"
    exercises["E5"], exercises["E7"] = "Adductor squeeze", "After a gap"
    custom = wb.create_sheet("Custom data")
    custom["C3"], custom["D3"], custom["E3"] = "Session", "Notes", "Session"
    custom["C4"], custom["C5"] = "Morning", "Evening"
    custom["E4"] = "Pre-season"
    wb.save(os.path.join(HERE, "roster.xlsx"))


def no_teams():
    wb = openpyxl.Workbook()
    wb.active.title = "Exercises"
    wb.active["B4"] = "stadex"
    wb.save(os.path.join(HERE, "no_teams.xlsx"))


CONTENT_TYPES = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
    '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
    '</Types>')
ROOT_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
    '</Relationships>')
WORKBOOK = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
    '<sheets><sheet name="Squad" sheetId="1" r:id="rId7"/></sheets></workbook>')
WORKBOOK_RELS = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
    '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    '<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet1.xml"/>'
    '</Relationships>')
SHEET_HEAD = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
              '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">')


def hand_made(name, sheet, extra=()):
    with zipfile.ZipFile(os.path.join(HERE, name), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", CONTENT_TYPES)
        z.writestr("_rels/.rels", ROOT_RELS)
        z.writestr("xl/workbook.xml", WORKBOOK)
        z.writestr("xl/_rels/workbook.xml.rels", WORKBOOK_RELS)
        z.writestr("xl/worksheets/sheet1.xml", sheet)
        for part, data in extra:
            z.writestr(part, data)


def inline_strings():
    hand_made("inline_strings.xlsx", SHEET_HEAD + (
        '<sheetData>'
        '<row r="1"><c r="A1" t="inlineStr"><is><t>Player Metadata</t></is></c></row>'
        '<row r="3"><c r="C3" t="inlineStr"><is><r><t>Wei</t></r><r><rPr><b/></rPr><t>ght</t></r></is></c></row>'
        '<row r="4"><c r="B4" t="inlineStr"><is><t xml:space="preserve">Eve  Fox</t></is></c>'
        '<c r="C4"><v>71.25</v></c></row>'
        '</sheetData></worksheet>'))


def zip_bomb():
    # One part of 51 MB of blanks: a few tens of kilobytes packed.
    hand_made("zip_bomb.xlsx", SHEET_HEAD + "<sheetData/>" + " " * (51 * 1024 * 1024)
              + "</worksheet>")


def dtd():
    hand_made("dtd.xlsx", '<?xml version="1.0"?>\n'
              '<!DOCTYPE worksheet [<!ENTITY a "Player Metadata">]>'
              '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
              '<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&a;</t></is></c></row>'
              '</sheetData></worksheet>')


def many_parts():
    # Five one-byte parts: more than a reader limited to four takes.
    with zipfile.ZipFile(os.path.join(HERE, "five_parts.xlsx"), "w", zipfile.ZIP_STORED) as z:
        for i in range(5):
            z.writestr("p%d" % i, "x")


if __name__ == "__main__":
    many_parts()
    roster()
    no_teams()
    inline_strings()
    zip_bomb()
    dtd()
