#!/usr/bin/env python3
"""A text table as the browser build ships it: only each entry's text, on one line.

  web_table.py IN OUT

The English source each entry keeps is for the scene check and the translators; the game reads
only the text, and the first download is the smaller for it.
"""
import json
import sys


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: web_table.py IN OUT\n")
        return 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            table = json.load(f)
        table["texts"] = {k: v["text"] if isinstance(v, dict) else v for k, v in table["texts"].items()}
    except (OSError, ValueError, KeyError, TypeError) as e:
        sys.stderr.write("web_table: %s: %s\n" % (argv[1], e))
        return 1
    with open(argv[2], "w", encoding="utf-8") as f:
        json.dump(table, f, ensure_ascii=False, separators=(",", ":"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
