#!/usr/bin/env python3
"""Sums the result files the test shards wrote (GoogleTest XML) and prints
one line: how many tests passed, failed and skipped, with the skipped tests
by name and the failed ones with the start of their failure. Exits 1
when a shard wrote no results (it crashed before the end) or a test failed.
A failure message may carry the program's GBK text, which gtest writes into
the file as it stands: the file is read as UTF-8 with such bytes replaced."""
import glob
import os
import sys
import xml.etree.ElementTree as ET


def read_results(path):
    """The parsed file, or None when it is missing its end or not XML."""
    with open(path, 'rb') as f:
        text = f.read().decode('utf-8', 'replace')
    try:
        return ET.fromstring(text)
    except ET.ParseError:
        return None


def first_lines(failure):
    """Where the failure is (gtest's first line) and what it found: the first
    value gtest shows ("Which is: ..."), else the line after the place."""
    text = failure.get('message') or failure.text or ''
    lines = [line.strip() for line in text.split('\n') if line.strip()]
    values = [line for line in lines[1:] if line.startswith('Which is:')]
    found = values[:1] or lines[1:2]
    return ' | '.join(lines[:1] + found)[:300]


def main():
    label, folder = sys.argv[1], sys.argv[2]
    passed = failed = 0
    skipped = []
    failures = []
    files = sorted(glob.glob(os.path.join(folder, '*.xml')))
    broken = []
    for path in files:
        root = read_results(path)
        if root is None:
            broken.append(os.path.basename(path))
            continue
        for case in root.iter('testcase'):
            name = f"{case.get('classname')}.{case.get('name')}"
            failure = case.find('failure')
            if failure is not None:
                failed += 1
                failures.append(f'{name}: {first_lines(failure)}')
            elif case.get('result') == 'skipped' or case.find('skipped') is not None:
                skipped.append(name)
            elif case.get('status', 'run') == 'run':
                passed += 1
    for name in skipped:
        print(f'skipped: {name}')
    for line in failures:
        print(f'failed: {line}')
    for name in broken:
        print(f'unreadable result file: {name}')
    word = label.split()[0] + ':'
    print(f'{word} {passed} passed, {failed} failed, {len(skipped)} skipped')
    return 1 if failed or broken or not files else 0


if __name__ == '__main__':
    sys.exit(main())
