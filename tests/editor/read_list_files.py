#!/usr/bin/python3
# Reads an insurance list pair with python3-dbfread, independently of Tarnwell's own engine, and
# prints it as JSON: {"header": [records], "workers": [records], "deleted_workers": n}. Text
# fields come as their stored bytes decoded as Latin-1 (one character per byte, trailing blanks
# dropped as dbfread does); numbers as numbers; an empty value as null.
#   read_list_files.py FOLDER HEADER_NAME WORKER_NAME
import json
import os
import sys

import dbfread


def table(path):
    dbf = dbfread.DBF(path, encoding="latin-1", char_decode_errors="strict", load=True)
    return [dict(record) for record in dbf.records], len(dbf.deleted)


def main():
    folder, header_name, worker_name = sys.argv[1:4]
    header, _ = table(os.path.join(folder, header_name))
    workers, deleted = table(os.path.join(folder, worker_name))
    json.dump({"header": header, "workers": workers, "deleted_workers": deleted}, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
