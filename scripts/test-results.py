#!/usr/bin/env python3
"""Sums the result files the test shards wrote (GoogleTest XML) and prints
one line: how many tests passed, failed and skipped, and the skipped tests
by name. Exits 1 when a shard wrote no results (it crashed before the end)
or a test failed."""
import glob
import os
import sys
import xml.etree.ElementTree as ET


def main():
    label, folder = sys.argv[1], sys.argv[2]
    passed = failed = 0
    skipped = []
    files = sorted(glob.glob(os.path.join(folder, '*.xml')))
    broken = []
    for path in files:
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError:
            broken.append(os.path.basename(path))
            continue
        for case in root.iter('testcase'):
            name = f"{case.get('classname')}.{case.get('name')}"
            if case.find('failure') is not None:
                failed += 1
            elif case.get('result') == 'skipped' or case.find('skipped') is not None:
                skipped.append(name)
            elif case.get('status', 'run') == 'run':
                passed += 1
    for name in skipped:
        print(f'skipped: {name}')
    for name in broken:
        print(f'unreadable result file: {name}')
    word = label.split()[0] + ':'
    print(f'{word} {passed} passed, {failed} failed, {len(skipped)} skipped')
    return 1 if failed or broken or not files else 0


if __name__ == '__main__':
    sys.exit(main())
