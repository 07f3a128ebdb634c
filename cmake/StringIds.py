#!/usr/bin/env python3
"""Writes the string table's ids as named constants for the C++ code.

usage: StringIds.py TABLE NAMES HEADER

TABLE is the string table (id<TAB>text a line; a line without an id before its tab is no entry,
and of two lines with one id the later one stands, as the program reads it).  NAMES gives each id
its name (id<TAB>Name a line; blank lines and lines beginning with '#' are notes).  HEADER gets
one `inline constexpr int Name = id;` in namespace str per id, in the table's order, with the
text beside it.

Every id of the table needs exactly one name, a name belongs to one id, and a name is a capital
letter followed by letters and digits; otherwise nothing is written and each fault is said on
stderr as FILE:LINE: what is wrong, and the exit status is 1.  HEADER is written only when its
text changes, so an unchanged table rebuilds nothing.
"""

import os
import re
import sys

NAME = re.compile(r"[A-Z][A-Za-z0-9]*\Z")


def read_table(path):
    """The ids in their first order, each with its text and the line it is on."""
    entries = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            tab = line.find("\t")
            if tab <= 0:
                continue
            try:
                key = int(line[:tab].strip())
            except ValueError:
                continue
            text = line[tab + 1:]
            if key in entries:
                entries[key] = (text, entries[key][1])
            else:
                entries[key] = (text, number)
    return entries


def read_names(path, faults):
    """The name of each id, and the line each was given on."""
    names, named_at, owner = {}, {}, {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n").rstrip("\r")
            if not line.strip() or line.startswith("#"):
                continue
            where = f"{path}:{number}"
            cols = line.split("\t")
            try:
                key = int(cols[0].strip()) if len(cols) == 2 else None
            except ValueError:
                key = None
            if key is None:
                faults.append(f"{where}: expected an id, a tab and a name, found {line!r}")
                continue
            name = cols[1].strip()
            if not NAME.match(name):
                faults.append(f"{where}: {name!r} is not a name: a capital letter, then letters and digits")
                continue
            if key in names:
                faults.append(f"{where}: id {key} is named twice ({names[key]} on line {named_at[key]}, {name} here)")
                continue
            if name in owner:
                other = owner[name]
                faults.append(f"{where}: duplicate name {name} (id {other} on line {named_at[other]}, id {key} here)")
                continue
            names[key], named_at[key], owner[name] = name, number, key
    return names, named_at


def header(entries, names):
    lines = [
        "// The string table's ids by name: LoadResString(str::Name) is the text of that id.",
        "// Made at build time from resources/strings/zh_TW.tsv and names.tsv; edit those, not this.",
        "#pragma once",
        "",
        "namespace str {",
        "",
    ]
    for key, (text, _) in entries.items():
        lines.append(f'inline constexpr int {names[key]} = {key};  // "{text}"')
    lines += ["", "}  // namespace str", ""]
    return "\n".join(lines)


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    table_path, names_path, out_path = argv[1:]
    faults = []
    entries = read_table(table_path)
    names, named_at = read_names(names_path, faults)
    for key, (text, number) in entries.items():
        if key not in names:
            faults.append(f"{table_path}:{number}: id {key} (\"{text}\") has no name: "
                          f"add a line \"{key}<TAB>Name\" to {names_path}")
    for key, name in names.items():
        if key not in entries:
            faults.append(f"{names_path}:{named_at[key]}: id {key} ({name}) is not in {table_path}")
    if faults:
        for fault in faults:
            sys.stderr.write(f"string ids: {fault}\n")
        return 1
    text = header(entries, names)
    try:
        with open(out_path, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(os.path.abspath(out_path)), exist_ok=True)
    temporary = out_path + ".new"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, out_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
