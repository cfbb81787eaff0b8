#!/usr/bin/python3
# Reads what a list was exported to, independently of Tarnwell: an XLSX workbook with
# python3-openpyxl, a CSV file with Python's csv module. Prints JSON:
#   xlsx PATH -> {"sheets": [{"name", "rightToLeft", "rows": [[cell ...]], "formulas": {"A12": "=SUM(...)"}}]}
#               cells as openpyxl reads them (numbers, text, null), each formula's value as written
#   csv PATH  -> {"bom": bool, "crlf": bool, "rows": [[text ...]]}
import csv
import io
import json
import sys

import openpyxl


def read_xlsx(path):
    values = openpyxl.load_workbook(path, data_only=True)
    formulas = openpyxl.load_workbook(path, data_only=False)
    sheets = []
    for sheet in values.worksheets:
        rows = [list(row) for row in sheet.iter_rows(values_only=True)]
        written = {}
        for row in formulas[sheet.title].iter_rows():
            for cell in row:
                if isinstance(cell.value, str) and cell.value.startswith("="):
                    written[cell.coordinate] = cell.value
        sheets.append({"name": sheet.title, "rightToLeft": bool(sheet.sheet_view.rightToLeft),
                       "rows": rows, "formulas": written})
    return {"sheets": sheets}


def read_csv(path):
    with open(path, "rb") as f:
        data = f.read()
    text = data.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline="")))
    return {"bom": data.startswith(b"\xef\xbb\xbf"), "crlf": b"\r\n" in data, "rows": rows}


def main():
    kind, path = sys.argv[1:3]
    result = read_xlsx(path) if kind == "xlsx" else read_csv(path)
    json.dump(result, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
