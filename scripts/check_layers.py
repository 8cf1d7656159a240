#!/usr/bin/env python3
"""Checks the #include lines of src/ against the folder layering table.

The table lies in docs/ARCHITECTURE.md between the lines
"<!-- layers: begin -->" and "<!-- layers: end -->": one row per folder of
src/, its second cell the folders it may include ("platform/*" names every
platform folder, "-" none). A folder may always include its own headers.

Fails (exit 1) on an include of a src/ header whose folder the including
folder may not use, on a folder of src/ with sources but no row, on a
row that names a folder the table does not have, and on rows that name each
other round a circle. A subfolder ("docs/lists") is a folder of its own with
its own row; "docs/*" names every folder under docs.

Also holds the business folders to their ceilings of hidden reads: calls of
xbase::select/current/selected/area, which read the process-wide selection or
look a table up by alias instead of taking it as a parameter. The ceilings lie
in the same file between "<!-- hidden reads: begin -->" and
"<!-- hidden reads: end -->" (folder, ceiling); a business folder without a
row has a ceiling of 0. A count above its ceiling fails; one below it is
reported so that the ceiling can be lowered.
"""
import argparse
import os
import re
import sys

BEGIN = "<!-- layers: begin -->"
END = "<!-- layers: end -->"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".cc")
READS_BEGIN = "<!-- hidden reads: begin -->"
READS_END = "<!-- hidden reads: end -->"
HIDDEN_READ = re.compile(r"\bxbase::(?:select|current|selected|area)\s*\(")
# Folders below the business code: the engine, the dialog pack and the maker's
# libraries may read the selection; they are what the edge is built on.
BELOW_BUSINESS = ("platform", "maker", "session")


def table_rows(path, begin, end, what):
    """The cells of each row of the table between the two marks; raises ValueError."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if begin not in text or end not in text:
        raise ValueError(f"{path}: no {what} between {begin} and {end}")
    body = text.split(begin, 1)[1].split(end, 1)[0]
    rows = []
    for line in body.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 2 and cells[0].startswith("`"):
            rows.append(cells)  # not a heading, rule or prose
    return rows


def read_table(path):
    """The table as {folder: set of folder patterns}; raises ValueError."""
    table = {}
    for cells in table_rows(path, BEGIN, END, "layering table"):
        folder = cells[0].strip("`")
        allowed = set()
        for item in cells[1].split(","):
            item = item.strip().strip("`")
            if item and item not in ("-", "—"):
                allowed.add(item)
        if folder in table:
            raise ValueError(f"{path}: folder {folder} has two rows")
        table[folder] = allowed
    if not table:
        raise ValueError(f"{path}: the layering table has no rows")
    return table


def expand(patterns, folders):
    out = set()
    for p in patterns:
        if p.endswith("/*"):
            out.update(f for f in folders if f.startswith(p[:-1]))
        else:
            out.add(p)
    return out


def circles(allowed):
    """Each circle of rows naming each other, as folder names, first one repeated at the end."""
    found, state = [], {}  # state: 1 on the current path, 2 done

    def visit(folder, path):
        state[folder] = 1
        path.append(folder)
        for lower in sorted(allowed.get(folder, ())):
            if lower == folder or lower not in allowed:
                continue  # its own headers; an unknown row is reported apart
            if state.get(lower) == 1:
                found.append(path[path.index(lower):] + [lower])
            elif lower not in state:
                visit(lower, path)
        path.pop()
        state[folder] = 2

    for folder in sorted(allowed):
        if folder not in state:
            visit(folder, [])
    return found


def source_folders(src):
    """Folders of src/ (relative, "/"-separated) that hold sources."""
    found = set()
    for root, _dirs, files in os.walk(src):
        if any(f.endswith(SOURCES) for f in files):
            rel = os.path.relpath(root, src).replace(os.sep, "/")
            if rel != ".":
                found.add(rel)
    return found


def check(src, table_path):
    """The list of faults found (empty when the layering holds)."""
    try:
        table = read_table(table_path)
    except (OSError, ValueError) as e:
        return [str(e)]
    faults = []
    folders = set(table)
    for folder in sorted(source_folders(src) - folders):
        faults.append(f"src/{folder}: folder has no row in the layering table of {table_path}")
    allowed = {}
    for folder, patterns in table.items():
        allowed[folder] = expand(patterns, folders)
        for unknown in sorted(allowed[folder] - folders):
            faults.append(f"{table_path}: row {folder} names {unknown}, which has no row")
    for circle in circles(allowed):
        faults.append(f"{table_path}: rows name each other round a circle: {' -> '.join(circle)}")
    for root, _dirs, files in os.walk(src):
        folder = os.path.relpath(root, src).replace(os.sep, "/")
        for name in sorted(files):
            if not name.endswith(SOURCES):
                continue
            path = os.path.join(root, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    included = m.group(1)
                    target = os.path.dirname(included)
                    if not target or target == folder:
                        continue
                    if not os.path.exists(os.path.join(src, included)):
                        continue  # not one of ours (generated or outside src/)
                    if folder in allowed and target not in allowed[folder]:
                        rel = os.path.relpath(path, os.path.dirname(src))
                        faults.append(f'{rel}:{number}: includes "{included}": '
                                      f"{folder} may not include {target}")
    return faults


def read_ceilings(path):
    """The ceilings as {folder: int}; raises ValueError."""
    ceilings = {}
    for cells in table_rows(path, READS_BEGIN, READS_END, "table of hidden reads"):
        try:
            ceilings[cells[0].strip("`")] = int(cells[1])
        except ValueError:
            raise ValueError(f"{path}: hidden reads of {cells[0]}: {cells[1]!r} is not a number") from None
    return ceilings


def count_hidden_reads(src):
    """{business folder: number of hidden reads in its sources}, comments left out."""
    counts = {}
    for root, _dirs, files in os.walk(src):
        folder = os.path.relpath(root, src).replace(os.sep, "/")
        if folder == "." or folder.split("/")[0] in BELOW_BUSINESS:
            continue
        for name in files:
            if not name.endswith(SOURCES):
                continue
            with open(os.path.join(root, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    code = line.split("//", 1)[0]
                    counts[folder] = counts.get(folder, 0) + len(HIDDEN_READ.findall(code))
    return counts


def check_hidden_reads(src, table_path):
    """(faults, notes): counts above their ceilings, and ceilings that can come down."""
    try:
        ceilings = read_ceilings(table_path)
    except (OSError, ValueError) as e:
        return [str(e)], []
    faults, notes = [], []
    counts = count_hidden_reads(src)
    for folder in sorted(set(counts) | set(ceilings)):
        count, ceiling = counts.get(folder, 0), ceilings.get(folder, 0)
        if count > ceiling:
            faults.append(f"src/{folder}: {count} hidden reads (xbase::select/current/selected/area), "
                          f"ceiling {ceiling} in {table_path}: pass the table or record in instead")
        elif count < ceiling:
            notes.append(f"src/{folder}: {count} hidden reads, below its ceiling {ceiling}: lower it")
    return faults, notes


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(root, "src"))
    parser.add_argument("--table", default=os.path.join(root, "docs", "ARCHITECTURE.md"))
    args = parser.parse_args()
    faults = check(args.src, args.table)
    read_faults, notes = check_hidden_reads(args.src, args.table)
    faults += read_faults
    for note in notes:
        print(note, file=sys.stderr)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"layering check: {len(faults)} fault(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
