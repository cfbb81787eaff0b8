#!/usr/bin/python3
"""Next month's list worked out independently of the editor, for the tests.

  expect_next_month.py SOURCE_HEADER SOURCE_WORKER SOURCE_FULL_YEAR NEW_HEADER NEW_WORKER

Reads the source pair (its values with dbfread, its record bytes by its own reading of the file
format), works out what next month's list must hold, and compares the new pair with it:

- the same columns (name, type, width, decimals), version byte and language-driver byte;
- one header row: the source's, its month the next (after Esfand the first month of the next
  year, in the year form of the source), its count and totals the sums over the new rows;
- the source's live rows but those whose end date lies in the source's month or before it, each
  with the header's workshop, year, month and list number, blank start and end dates, the new
  month's days, DSW_MAH = (DSW_ROOZ + DSW_INC) x days, DSW_MASH = DSW_MAH + DSW_MAZ, DSW_TOTL =
  DSW_MASH + the old non-insurable part, DSW_BIME and DSW_BIME20 the 7 and 20 % of DSW_MASH;
- every other column of every row byte for byte as the source holds it.

Prints "carried C left L part P" (P: carried workers with fewer days than the source's month
had), then "same" or one line per difference. SOURCE_FULL_YEAR is the source's year in four
digits, so that a two-digit year needs no reading here.
"""
import struct
import sys
from fractions import Fraction

import dbfread

ROW_FROM_HEADER = {"DSW_ID": "DSK_ID", "DSW_LISTNO": "DSK_LISTNO"}
SUMS = [("DSK_TDD", "DSW_DD"), ("DSK_TROOZ", "DSW_ROOZ"), ("DSK_TMAH", "DSW_MAH"), ("DSK_TMAZ", "DSW_MAZ"),
        ("DSK_TMASH", "DSW_MASH"), ("DSK_TTOTL", "DSW_TOTL"), ("DSK_TBIME", "DSW_BIME"),
        ("DSK_SPOUSE", "DSW_SPOUSE")]


def leap(year):
    # The 33-year cycle of the Persian calendar, good for the years these lists hold.
    return year % 33 in (1, 5, 9, 13, 17, 22, 26, 30)


def month_length(month, year):
    if month <= 6:
        return 31
    if month <= 11:
        return 30
    return 30 if leap(year) else 29


def share(amount, percent):
    # Python's round of an exact fraction sends halves to the even neighbour.
    return round(Fraction(amount * percent, 100))


class Table:
    """A DBF file read byte by byte: its header bytes, columns and live records."""

    def __init__(self, path):
        data = open(path, "rb").read()
        self.version, self.language = data[0], data[29]
        count = struct.unpack_from("<I", data, 4)[0]
        header_size, record_size = struct.unpack_from("<HH", data, 8)
        self.columns = []
        offset, at = 1, 32
        while data[at] != 0x0D:
            name = data[at:at + 11].split(b"\0")[0].decode("ascii")
            self.columns.append((name, chr(data[at + 11]), data[at + 16], data[at + 17], offset))
            offset += data[at + 16]
            at += 32
        self.records, self.deleted = [], 0
        for i in range(count):
            record = data[header_size + i * record_size:header_size + (i + 1) * record_size]
            if record[:1] == b"*":
                self.deleted += 1
            else:
                self.records.append(record)
        self.values = list(dbfread.DBF(path, encoding="latin-1"))

    def names(self):
        return [c[0] for c in self.columns]

    def raw(self, record, name):
        for column, _, width, _, offset in self.columns:
            if column == name:
                return record[offset:offset + width]
        return None

    def width(self, name):
        return next(c[2] for c in self.columns if c[0] == name)


def number(value):
    if value is None:
        return 0
    if isinstance(value, (bytes, str)):
        value = value.strip()
        return int(value) if value else 0
    return int(value)


def left_by(end_date, year_month):
    text = end_date.strip() if end_date else ""
    if len(text) != 8 or not text.isdigit():
        return False
    y, m, d = int(text[:4]), int(text[4:6]), int(text[6:])
    if y < 1 or not 1 <= m <= 12 or not 1 <= d <= month_length(m, y):
        return False
    return y * 100 + m <= year_month


def main(source_header, source_worker, source_full_year, new_header, new_worker):
    sh, sw, nh, nw = Table(source_header), Table(source_worker), Table(new_header), Table(new_worker)
    problems = []
    for what, source, new in (("header", sh, nh), ("workers", sw, nw)):
        if source.columns != new.columns:
            problems.append("%s columns: %s instead of %s" % (what, new.columns, source.columns))
        if (source.version, source.language) != (new.version, new.language):
            problems.append("%s bytes 0/29: %s instead of %s" % (what, (new.version, new.language),
                                                                 (source.version, source.language)))
    if nh.deleted or nw.deleted:
        problems.append("rows marked deleted in the new list")

    header = sh.values[0]
    month, stored_year = number(header["DSK_MM"]), number(header["DSK_YY"])
    full = int(source_full_year)
    new_month, new_full = (month + 1, full) if month < 12 else (1, full + 1)
    new_stored = new_full % 100 if stored_year < 100 else new_full
    days = month_length(new_month, new_full)
    old_length = month_length(month, full)

    expected_rows, left, part = [], 0, 0
    for values, record in zip(sw.values, sw.records):
        if left_by(values.get("DSW_EDATE"), full * 100 + month):
            left += 1
            continue
        if number(values.get("DSW_DD")) < old_length:
            part += 1
        changed = {"DSW_MM": new_month, "DSW_SDATE": "", "DSW_EDATE": "", "DSW_DD": days}
        if "DSW_YY" in sw.names():
            width = sw.width("DSW_YY")
            changed["DSW_YY"] = new_stored if len(str(new_stored)) <= width else new_full % 10 ** width
        for row_field, header_field in ROW_FROM_HEADER.items():
            changed[row_field] = (header[header_field] or "").strip()
        monthly = (number(values.get("DSW_ROOZ")) + number(values.get("DSW_INC"))) * days
        insurable = monthly + number(values.get("DSW_MAZ"))
        non_insurable = max(0, number(values.get("DSW_TOTL")) - number(values.get("DSW_MASH")))
        changed.update({"DSW_MAH": monthly, "DSW_MASH": insurable, "DSW_TOTL": insurable + non_insurable,
                        "DSW_BIME": share(insurable, 7), "DSW_BIME20": share(insurable, 20)})
        expected_rows.append((values, record, {k: v for k, v in changed.items() if k in sw.names()}))

    print("carried %d left %d part %d" % (len(expected_rows), left, part))
    if len(nw.records) != len(expected_rows):
        problems.append("rows: %d instead of %d" % (len(nw.records), len(expected_rows)))
    for i, ((_, record, changed), new_values, new_record) in enumerate(zip(expected_rows, nw.values, nw.records)):
        for name in sw.names():
            if name in changed:
                want, got = changed[name], new_values[name]
                same = number(got) == want if isinstance(want, int) else (got or "").strip() == want
            else:
                want, got = sw.raw(record, name), nw.raw(new_record, name)
                same = want == got
            if not same:
                problems.append("row %d %s: %r instead of %r" % (i + 1, name, got, want))

    rows = [(values, changed) for values, _, changed in expected_rows]

    def row_value(values, changed, name):
        return number(changed[name]) if name in changed else number(values.get(name))

    totals = {"DSK_YY": new_stored, "DSK_MM": new_month, "DSK_NUM": len(rows),
              "DSK_TKOSO": sum(share(row_value(v, c, "DSW_MASH"), 20) for v, c in rows)}
    for header_field, row_field in SUMS:
        if row_field in sw.names():
            totals[header_field] = sum(row_value(v, c, row_field) for v, c in rows)
    if "DSW_INC" in sw.names():
        totals["DSK_INC"] = sum(row_value(v, c, "DSW_INC") * row_value(v, c, "DSW_DD") for v, c in rows)
    totals["DSK_TBIM20"] = totals["DSK_TKOSO"]
    if number(header.get("DSK_RATE")) == 30:
        totals["DSK_BIC"] = sum(share(row_value(v, c, "DSW_MASH"), 3) for v, c in rows)
    if len(nh.records) != 1:
        problems.append("header rows: %d" % len(nh.records))
    else:
        for name in sh.names():
            if name in totals:
                same = number(nh.values[0][name]) == totals[name]
                want, got = totals[name], nh.values[0][name]
            else:
                want, got = sh.raw(sh.records[0], name), nh.raw(nh.records[0], name)
                same = want == got
            if not same:
                problems.append("header %s: %r instead of %r" % (name, got, want))
    print("\n".join(problems) if problems else "same")


if __name__ == "__main__":
    main(*sys.argv[1:6])
