#!/usr/bin/python3
"""Reads an insurance list pair with dbfread, independently of the editor, for the tests.

  check_list_totals.py totals HEADER WORKER EXPECTED_BIC
      prints "consistent" when the header row's count and totals equal the sums recomputed from
      the worker rows (employer and unemployment shares rounded per row, halves to even) and no
      row is left marked deleted; otherwise one line per difference. With a DSK_RATE other than
      30 the unemployment total is not kept, so it must still be EXPECTED_BIC. Where the files carry
      today's columns: DSK_INC is the sum of DSW_INC * DSW_DD, DSK_SPOUSE the sum of DSW_SPOUSE (a
      number, also where it is kept as text), DSK_TBIM20 the employer's share again, and each
      row's DSW_BIME20 its own rounded 20 %.
  check_list_totals.py change HEADER_BEFORE WORKER_BEFORE HEADER_AFTER WORKER_AFTER
      prints "consistent" when every total of the header after equals the header before plus
      what the worker rows after add to it less what the rows before did (DSK_BIC only while
      DSK_RATE is 30, else it must not move), whether or not the header added up to start with.
  check_list_totals.py value FILE ROW FIELD
      prints one field of one live row: its stored bytes, numbers in decimal, nothing for none.
  check_list_totals.py columns FILE
      prints the version and language-driver bytes, then each column as NAME TYPE WIDTH DECIMALS.
"""
import sys
from fractions import Fraction

import dbfread

PAIRS = [("DSK_TDD", "DSW_DD"), ("DSK_TROOZ", "DSW_ROOZ"), ("DSK_TMAH", "DSW_MAH"), ("DSK_TMAZ", "DSW_MAZ"),
         ("DSK_TMASH", "DSW_MASH"), ("DSK_TTOTL", "DSW_TOTL"), ("DSK_TBIME", "DSW_BIME")]


def share(amount, percent):
    # Python's round of an exact fraction sends halves to the even neighbour.
    return round(Fraction(amount * percent, 100))


def number(value):
    return 0 if value is None or value == "" else int(value)


def read_pair(header_path, worker_path):
    headers = list(dbfread.DBF(header_path, encoding="latin-1"))
    table = dbfread.DBF(worker_path, encoding="latin-1", ignore_missing_memofile=True)
    return headers, list(table), len(list(table.deleted))


def row_sums(header, workers):
    """Every total the header has, summed over the worker rows (DSK_BIC whatever DSK_RATE holds)."""
    sums = {"DSK_NUM": len(workers)}
    for total, amount in PAIRS:
        sums[total] = sum(number(w[amount]) for w in workers)
    sums["DSK_TKOSO"] = sum(share(number(w["DSW_MASH"]), 20) for w in workers)
    sums["DSK_BIC"] = sum(share(number(w["DSW_MASH"]), 3) for w in workers)
    if "DSK_INC" in header:
        sums["DSK_INC"] = sum(number(w.get("DSW_INC")) * number(w["DSW_DD"]) for w in workers)
    if "DSK_SPOUSE" in header:
        sums["DSK_SPOUSE"] = sum(number(str(w.get("DSW_SPOUSE") or "").strip()) for w in workers)
    if "DSK_TBIM20" in header:
        sums["DSK_TBIM20"] = sums["DSK_TKOSO"]
    return sums


def row_problems(workers):
    problems = []
    for row, w in enumerate(workers):
        if "DSW_BIME20" in w and number(w["DSW_BIME20"]) != share(number(w["DSW_MASH"]), 20):
            problems.append("row %d DSW_BIME20=%s, 20%% of DSW_MASH=%d" % (row, w["DSW_BIME20"],
                                                                        share(number(w["DSW_MASH"]), 20)))
    return problems


def totals(header_path, worker_path, expected_bic):
    headers, workers, deleted = read_pair(header_path, worker_path)
    problems = []
    if len(headers) != 1:
        problems.append("header rows: %d" % len(headers))
    header = headers[0] if headers else {}
    if deleted:
        problems.append("rows marked deleted: %d" % deleted)
    expected = row_sums(header, workers)
    if number(header.get("DSK_RATE")) != 30:
        expected["DSK_BIC"] = expected_bic
    problems += row_problems(workers)
    for name, value in expected.items():
        if number(header.get(name)) != value:
            problems.append("%s header=%s sums=%s" % (name, header.get(name), value))
    print("\n".join(problems) if problems else "consistent")


def change(before_header, before_worker, after_header, after_worker):
    """The header after = the header before + (the rows after - the rows before), for every total
    the header has, also on a list whose header did not add up to its rows to begin with."""
    old_headers, old_workers, _ = read_pair(before_header, before_worker)
    new_headers, new_workers, deleted = read_pair(after_header, after_worker)
    problems = ["rows marked deleted: %d" % deleted] if deleted else []
    old, new = old_headers[0], new_headers[0]
    before, after = row_sums(old, old_workers), row_sums(new, new_workers)
    for name in after:
        expected = number(old.get(name)) + after[name] - before[name]
        if name == "DSK_BIC" and number(new.get("DSK_RATE")) != 30:
            expected = number(old.get(name))
        if number(new.get(name)) != expected:
            problems.append("%s header=%s before=%s + change=%s" % (name, new.get(name), old.get(name),
                                                                   after[name] - before[name]))
    problems += row_problems(new_workers)
    print("\n".join(problems) if problems else "consistent")


def value(path, row, field):
    rows = list(dbfread.DBF(path, encoding="latin-1"))
    found = rows[row][field]
    text = "" if found is None else str(found)
    sys.stdout.buffer.write(text.encode("latin-1"))


def columns(path):
    with open(path, "rb") as f:
        start = f.read(32)
    print("version %02x language %02x" % (start[0], start[29]))
    for field in dbfread.DBF(path, encoding="latin-1").fields:
        print("%s %s %d %d" % (field.name, field.type, field.length, field.decimal_count))


if __name__ == "__main__":
    if sys.argv[1] == "totals":
        totals(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif sys.argv[1] == "change":
        change(*sys.argv[2:6])
    elif sys.argv[1] == "value":
        value(sys.argv[2], int(sys.argv[3]), sys.argv[4])
    elif sys.argv[1] == "columns":
        columns(sys.argv[2])
