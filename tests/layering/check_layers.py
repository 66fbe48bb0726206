#!/usr/bin/env python3
"""Checks every #include of the repository against the layering table.

The table (layers.txt at the top of the repository) gives, per folder, the
folders it may include. A file belongs to the folder of the longest row that
is a prefix of its path; it may include files of its own folder, of the
folders its row names, and of every folder those may include in turn. "*"
allows any folder. A quoted include is resolved against the repository's top
(the include root of the build) and then against the including file's
folder; anything else (system headers) is not checked. Every source folder
needs a row, so a new folder cannot slip past the table.

  check_layers.py [--root DIR] [--table FILE]   the check; exits 1 on any
                                               include outside the table
  check_layers.py --self-test                  shows on a small tree that an
                                               edge outside the table fails
"""
import argparse
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SKIP_DIRS = {'.git', 'build'}
SOURCE_SUFFIXES = ('.cpp', '.cc', '.h')


def read_table(path):
    rows = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            folder, _, rest = line.partition(':')
            folder = folder.strip().rstrip('/')
            if folder in rows:
                raise SystemExit(f'{path}:{number}: the folder {folder} has two rows')
            rows[folder] = [w.rstrip('/') for w in rest.split() if w != '-']
    for folder, allowed in rows.items():
        for a in allowed:
            if a != '*' and a not in rows:
                raise SystemExit(f'{path}: the row of {folder} names {a}, which has no row')
    return rows


def closure(rows):
    reach = {}
    for start in rows:
        seen, todo = set(), list(rows[start])
        while todo:
            f = todo.pop()
            if f in seen:
                continue
            seen.add(f)
            todo.extend(rows.get(f, []))
        reach[start] = seen
    return reach


def folder_of(path, rows):
    best = None
    for folder in rows:
        if path == folder or path.startswith(folder + '/'):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def sources(root):
    for here, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in SKIP_DIRS and not d.startswith('.'))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(here, name), root).replace(os.sep, '/')


def resolve(root, including, target):
    if os.path.isfile(os.path.join(root, target)):
        return os.path.normpath(target).replace(os.sep, '/')
    beside = os.path.join(os.path.dirname(including), target)
    if os.path.isfile(os.path.join(root, beside)):
        return os.path.normpath(beside).replace(os.sep, '/')
    return None


def check(root, table):
    rows = read_table(table)
    reach = closure(rows)
    problems = []
    for path in sources(root):
        own = folder_of(path, rows)
        if own is None:
            problems.append(f'{path}: its folder has no row in the table')
            continue
        with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, path, m.group(1))
                if target is None:
                    continue
                other = folder_of(target, rows)
                if other is None or other == own or '*' in reach[own] or other in reach[own]:
                    continue
                problems.append(f'{path}:{number}: includes {target} ({own} -> {other} is not in the table)')
    return problems


def self_test():
    with tempfile.TemporaryDirectory() as root:
        def write(rel, text):
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), 'w', encoding='utf-8') as f:
                f.write(text)
        write('layers.txt', 'low: -\nmid: low\nhigh: mid\n')
        write('low/A.h', '#pragma once\n')
        write('mid/B.h', '#include "low/A.h"\n')
        write('high/C.cpp', '#include "mid/B.h"\n#include "low/A.h"\n#include <vector>\n')
        table = os.path.join(root, 'layers.txt')
        assert check(root, table) == [], 'edges inside the table were refused'
        write('low/D.cpp', '#include "A.h"\n#include "high/E.h"\n')
        write('high/E.h', '#pragma once\n')
        found = check(root, table)
        assert found == ['low/D.cpp:2: includes high/E.h (low -> high is not in the table)'], found
        write('other/F.h', '#pragma once\n')
        found = check(root, table)
        assert 'other/F.h: its folder has no row in the table' in found, found
    print('self-test: an edge outside the table and a folder without a row are both reported')
    return 0


def main():
    top = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
    parser = argparse.ArgumentParser()
    parser.add_argument('--root', default=top)
    parser.add_argument('--table')
    parser.add_argument('--self-test', action='store_true')
    args = parser.parse_args()
    if args.self_test:
        return self_test()
    problems = check(args.root, args.table or os.path.join(args.root, 'layers.txt'))
    for p in problems:
        print(p)
    print(f'layering: {len(problems)} include(s) outside the table')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
