#!/usr/bin/python3
# Reads a printed list back with poppler-utils (pdfinfo, pdftotext), independently of Tarnwell,
# beside the list's files read by python3-dbfread, and prints JSON:
#   {"pageSize": [w, h] in points, "pages": [text without blanks],
#    "tokens": [[words of each page]],
#    "workers": [{"id": insurance number in Persian digits, "page": first page holding it}],
#    "years": [true when the page shows the header's year as the full year],
#    "pageSums": [true when the page shows the sums of its workers' DSW_TOTL and DSW_BIME],
#    "runningSums": [true when it shows the sums of every worker up to its last],
#    "headerTotals": {field: true when the last page shows the header's value,
#                     "sharesSum": true when it shows DSK_TBIME + DSK_TKOSO + DSK_BIC}}
# Text is read in compatibility form (pdftotext gives Arabic letters as their presentation
# forms) without the direction marks pdftotext adds; amounts are looked for grouped by thousands
# with the Arabic thousands separator, all digits Persian.
#   read_printed_list.py PDF FOLDER
import json
import os
import re
import subprocess
import sys
import unicodedata

import dbfread

DIRECTION_MARKS = re.compile("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")
PERSIAN = str.maketrans("0123456789", "۰۱۲۳۴۵۶۷۸۹")
AMOUNTS = ["DSK_TDD", "DSK_TROOZ", "DSK_INC", "DSK_SPOUSE", "DSK_TMAH", "DSK_TMAZ", "DSK_TMASH", "DSK_TTOTL", "DSK_TBIME", "DSK_TKOSO",
           "DSK_BIC", "DSK_NUM"]


def persian(number, grouped=True):
    text = f"{number:,}" if grouped else str(number)
    return text.replace(",", "\u066c").translate(PERSIAN)


def page_texts(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, check=True).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+)", info, re.M)
    texts = []
    for page in range(1, pages + 1):
        raw = subprocess.run(["pdftotext", "-f", str(page), "-l", str(page), "-layout", pdf, "-"],
                             capture_output=True, text=True, check=True).stdout
        texts.append(DIRECTION_MARKS.sub("", unicodedata.normalize("NFKC", raw)))
    return [float(size.group(1)), float(size.group(2))], texts


def value(record, field):
    v = record.get(field)
    return int(v) if isinstance(v, (int, float)) else 0


def main():
    pdf, folder = sys.argv[1:3]
    size, texts = page_texts(pdf)
    tokens = [t.split() for t in texts]
    header = list(dbfread.DBF(os.path.join(folder, "DSKKAR00.DBF"), encoding="latin-1"))[0]
    workers = list(dbfread.DBF(os.path.join(folder, "DSKWOR00.DBF"), encoding="latin-1"))

    found = []
    for worker in workers:
        code = worker["DSW_ID1"].strip().translate(PERSIAN)
        page = next((i for i, words in enumerate(tokens) if code in words), -1)
        found.append({"id": code, "page": page})

    page_sums, running_sums = [], []
    running = {"DSW_TOTL": 0, "DSW_BIME": 0}
    for i, words in enumerate(tokens):
        on_page = [w for w, f in zip(workers, found) if f["page"] == i]
        sums = {field: sum(value(w, field) for w in on_page) for field in running}
        for field in running:
            running[field] += sums[field]
        page_sums.append(all(persian(s) in words for s in sums.values()))
        running_sums.append(all(persian(s) in words for s in running.values()))

    totals = {}
    for field in AMOUNTS:
        if field in header:
            totals[field] = persian(value(header, field), field not in ("DSK_NUM", "DSK_TDD")) in tokens[-1]
    shares = sum(value(header, f) for f in ("DSK_TBIME", "DSK_TKOSO", "DSK_BIC"))
    totals["sharesSum"] = persian(shares) in tokens[-1]
    # A two-digit year (lists written since 1400) printed as the full year.
    year = value(header, "DSK_YY")
    year = persian(year + 1400 if year < 100 else year, False)
    years = [re.search("سال:?" + year + ":?", "".join(t.split())) is not None for t in texts]
    json.dump({"years": years, "pageSize": size, "pages": ["".join(t.split()) for t in texts], "tokens": tokens, "workers": found,
               "pageSums": page_sums, "runningSums": running_sums, "headerTotals": totals},
              sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
