#!/usr/bin/python3
"""Draws assets/example_info_sheet/info_sheet_screenshot.png (400 px wide): the first team
sheet of roster.xlsx as a spreadsheet grid, for the info-sheet explanation dialog.
Run with Debian's interpreter (openpyxl and Pillow): /usr/bin/python3 make_info_sheet_screenshot.py
"""
import os

import openpyxl
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
OUT = os.path.join(ROOT, "assets", "example_info_sheet", "info_sheet_screenshot.png")
FONTS = os.path.join(ROOT, "assets", "fonts")

WIDTH = 400
HEADER_H = 18
ROW_H = 20
FIRST_COL = 24
COLUMNS = [("A", 86), ("B", 104), ("C", 70), ("D", 58), ("E", 58)]
ROWS = 8


def font(name, size):
    return ImageFont.truetype(os.path.join(FONTS, name), size)


def main():
    sheet = openpyxl.load_workbook(os.path.join(HERE, "roster.xlsx"))["U18"]
    height = HEADER_H + ROWS * ROW_H + 28
    image = Image.new("RGB", (WIDTH, height), "white")
    draw = ImageDraw.Draw(image)
    regular = font("Montserrat-Regular.ttf", 10)
    bold = font("Montserrat-SemiBold.ttf", 10)
    grid = (208, 212, 218)
    heading = (236, 239, 243)

    # Column letters and row numbers.
    draw.rectangle([0, 0, WIDTH, HEADER_H], fill=heading)
    draw.rectangle([0, 0, FIRST_COL, HEADER_H + ROWS * ROW_H], fill=heading)
    x = FIRST_COL
    for letter, width in COLUMNS:
        draw.text((x + width // 2 - 3, 3), letter, font=regular, fill=(90, 98, 110))
        draw.line([x, 0, x, HEADER_H + ROWS * ROW_H], fill=grid)
        x += width
    for row in range(1, ROWS + 1):
        y = HEADER_H + (row - 1) * ROW_H
        draw.text((8, y + 4), str(row), font=regular, fill=(90, 98, 110))
        draw.line([0, y, WIDTH, y], fill=grid)
        x = FIRST_COL
        for letter, width in COLUMNS:
            value = sheet[f"{letter}{row}"].value
            if value is not None:
                face = bold if row in (1, 3) else regular
                text = str(value)
                # The title of row 1 runs on into the empty cells beside it.
                while row != 1 and draw.textlength(text, font=face) > width - 6 and len(text) > 1:
                    text = text[:-1]
                draw.text((x + 4, y + 4), text, font=face, fill=(30, 36, 44))
            x += width
    y = HEADER_H + ROWS * ROW_H
    draw.line([0, y, WIDTH, y], fill=grid)
    # The sheet tabs below the grid.
    tab_font = font("Montserrat-Medium.ttf", 10)
    x = 6
    for name in ["U18", "Seniors", "Exercises", "Custom data"]:
        w = int(draw.textlength(name, font=tab_font)) + 16
        draw.rectangle([x, y + 6, x + w, y + 24], fill="white" if name == "U18" else heading,
                       outline=grid)
        draw.text((x + 8, y + 9), name, font=tab_font, fill=(30, 36, 44))
        x += w + 4
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    image.save(OUT)


if __name__ == "__main__":
    main()
