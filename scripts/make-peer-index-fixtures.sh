#!/usr/bin/env bash
# Writes the .ndx fixtures of another program once: LibreOffice's dBase driver (headless, through
# its SDBC API from Python) creates a table, fills it and builds single-column .ndx indexes over
# it, with the .inf file that lists them. The tests only read the committed result; LibreOffice is
# far too heavy for them. Needs Debian's libreoffice-base-nogui, libreoffice-base-drivers and
# python3-uno.
#   scripts/make-peer-index-fixtures.sh [FOLDER]   (default tests/dbf/index/fixtures/libreoffice)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-tests/dbf/index/fixtures/libreoffice}")"
rows=300
port=2099

work="$(mktemp -d)"
office_pid=0
cleanup() {
  if [[ $office_pid -gt 0 ]]; then kill "$office_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/table"
cat >"$work/step.py" <<'PYTHON'
import random
import sys
import time

import uno
from com.sun.star.util import Date

folder, port, count, step = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
for attempt in range(120):
    try:
        context = resolver.resolve(f"uno:socket,host=localhost,port={port};urp;StarOffice.ComponentContext")
        break
    except Exception:
        time.sleep(0.5)
else:
    sys.exit("LibreOffice did not start")

drivers = context.ServiceManager.createInstanceWithContext("com.sun.star.sdbc.DriverManager", context)
url = "sdbc:dbase:" + uno.systemPathToFileUrl(folder)
connection = drivers.getConnection(url)
tables = drivers.getDriverByURL(url).getDataDefinitionByConnection(connection).getTables()

if step[0] == "table":
    VARCHAR, DECIMAL, DATE = 12, 3, 91
    table = tables.createDataDescriptor()
    table.Name = "PEOPLE"
    for name, kind, precision, scale in [("CODE", VARCHAR, 6, 0), ("NAME", VARCHAR, 12, 0), ("CITY", VARCHAR, 8, 0),
                                         ("AMOUNT", DECIMAL, 10, 2), ("BORN", DATE, 8, 0)]:
        column = table.getColumns().createDataDescriptor()
        column.Name, column.Type, column.Precision, column.Scale = name, kind, precision, scale
        table.getColumns().appendByDescriptor(column)
    tables.appendByDescriptor(table)

    # Rows first: the driver builds an index from the rows it finds when the index is created.
    random_rows = random.Random(1403)
    names = ["Smith", "Ahmadi", "Karimi", "smith", "Zand", "Rahimi", "Babak", "Ali", "", "Mohammadi"]
    cities = ["Tehran", "Shiraz", "Tabriz", "Qom"]
    codes = random_rows.sample(range(100000, 1000000), count)
    statement = connection.createStatement()
    statement.ResultSetConcurrency = 1008  # updatable
    statement.ResultSetType = 1004  # scroll-insensitive
    result = statement.executeQuery("SELECT * FROM PEOPLE")
    for code in codes:
        result.moveToInsertRow()
        result.updateString(1, str(code))
        result.updateString(2, random_rows.choice(names))
        result.updateString(3, random_rows.choice(cities))
        result.updateDouble(4, 0.0 if random_rows.randrange(10) == 0 else random_rows.randint(-500000, 9999999) / 100)
        born = Date()
        born.Year, born.Month, born.Day = random_rows.randint(1950, 2030), random_rows.randint(1, 12), random_rows.randint(1, 28)
        result.updateDate(5, born)
        result.insertRow()
    result.close()
else:
    column_name, unique = step[1], step[2] == "unique"
    indexes = tables.getByName("PEOPLE").getIndexes()
    index = indexes.createDataDescriptor()
    index.Name, index.IsUnique = column_name, unique
    column = index.getColumns().createDataDescriptor()
    column.Name = column_name
    index.getColumns().appendByDescriptor(column)
    indexes.appendByDescriptor(index)
connection.close()
try:
    context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context).terminate()
except Exception:
    pass  # the bridge goes down with the office
PYTHON

# The driver builds an index whose key type differs from that of the index built before it
# for the same table in that earlier index's order (whether in the same office session or not),
# so every index is built over its own copy of the table, the only index of that copy, and the
# index files are put together beside one copy. Building an index leaves the table as it was
# (checked), so each of them fits every copy.
run_step() {
  local folder="$1"
  shift
  soffice --headless --invisible --norestore --nolockcheck \
    "-env:UserInstallation=file://$work/profile" \
    "--accept=socket,host=localhost,port=$port;urp;" >>"$work/office.log" 2>&1 &
  office_pid=$!
  /usr/bin/python3 "$work/step.py" "$folder" "$port" "$rows" "$@"
  wait "$office_pid" 2>/dev/null || true
  office_pid=0
}
run_step "$work/table" table
rm -rf "$out"
mkdir -p "$out"
cp "$work/table/PEOPLE.dbf" "$out/"
inf="[dBase III]"
number=1
# No index of NAME: with its long runs of equal names, this version writes two of the last leaf
# pages of that index in the wrong order (the keys of one sort before those of the other).
for index in CODE:unique AMOUNT:plain BORN:plain; do
  column="${index%%:*}"
  mkdir -p "$work/$column"
  cp "$work/table/PEOPLE.dbf" "$work/$column/"
  run_step "$work/$column" index "$column" "${index##*:}"
  cmp "$work/table/PEOPLE.dbf" "$work/$column/PEOPLE.dbf"
  cp "$work/$column/$column.ndx" "$out/"
  inf+=$'\n'"NDX$number=$column.ndx"
  number=$((number + 1))
done
printf '%s\n' "$inf" >"$out/PEOPLE.inf"
version="$(soffice --version 2>/dev/null | head -1)"
cat >"$out/README.md" <<TEXT
Written by ${version:-LibreOffice} (dBase SDBC driver, Debian 12) through
scripts/make-peer-index-fixtures.sh: PEOPLE.dbf with $rows rows, then each .ndx file built by
the driver over its own copy of the table (CODE unique; AMOUNT and BORN not); PEOPLE.inf lists
them all, as the driver lists the indexes of a table. The driver keeps date keys as days from
1 January 1900 and equal keys in the order it read the rows.
TEXT
ls -l "$out"
