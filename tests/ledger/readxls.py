#!/usr/bin/env python3
"""Prints the first sheet of an .xls file as JSON, as xlrd reads it.

readxls.py FILE            {"sheets": n, "sheet": name, "cells": [[...], ...],
                            "widths": {column: width in 1/256 character}}
                           text cells are strings, number cells numbers, empty cells null
readxls.py --summary FILE  {"sheets": n, "sheet": name, "nrows": n, "ncols": n,
                            "sum": sum of the number cells, "last": last row's cells}
"""
import json
import struct
import sys

import xlrd
from xlrd import compdoc

MAX_RECORD_DATA = 8224


def check_record_sizes(path):
    """xlrd reads longer records too, but Excel refuses them."""
    with open(path, "rb") as f:
        stream = compdoc.CompDoc(f.read(), logfile=sys.stderr).get_named_stream("Workbook")
    pos = 0
    while pos + 4 <= len(stream):
        rid, size = struct.unpack("<HH", stream[pos:pos + 4])
        if rid == 0 and size == 0:
            break  # padding after the last record
        if size > MAX_RECORD_DATA:
            raise SystemExit("record 0x%04x at %d holds %d bytes" % (rid, pos, size))
        pos += 4 + size


def cell_value(sheet, r, c):
    cell = sheet.cell(r, c)
    if cell.ctype in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_NUMBER):
        return cell.value
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return None
    raise SystemExit("unexpected cell type %d at (%d, %d)" % (cell.ctype, r, c))


def rows(sheet):
    return [[cell_value(sheet, r, c) for c in range(sheet.ncols)] for r in range(sheet.nrows)]


def main():
    summary = sys.argv[1] == "--summary"
    check_record_sizes(sys.argv[-1])
    # formatting_info makes xlrd read and check the fonts, formats and column records too.
    book = xlrd.open_workbook(sys.argv[-1], formatting_info=True)
    sheet = book.sheet_by_index(0)
    out = {"sheets": book.nsheets, "sheet": sheet.name}
    if summary:
        all_rows = rows(sheet)
        out["nrows"] = sheet.nrows
        out["ncols"] = sheet.ncols
        out["sum"] = sum(v for row in all_rows for v in row if isinstance(v, float))
        out["last"] = all_rows[-1] if all_rows else []
    else:
        out["cells"] = rows(sheet)
        out["widths"] = {str(c): info.width for c, info in sheet.colinfo_map.items()}
    json.dump(out, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
