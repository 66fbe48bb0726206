#!/usr/bin/env python3
"""Prints one table of benchmark results against the goals.

usage: report.py GOALS.tsv RESULT.json...

Each result file is one benchmark program's --benchmark_format=json output.
A row per benchmark: its figure (the time of one iteration), the baseline
(figure over "ratio": the baseline's time for the same work), the ratio, the
goal on the ratio and whether it is met. A goal on another counter gets a
row of its own, the counter's value as its figure; a goal that names no
benchmark of the results is shown unmet. Exits 1 when a result
could not be read or a benchmark reported an error, else 0.
"""
import json
import re
import sys


def read_goals(path):
    goals = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) < 3:
                raise SystemExit(f"{path}:{number}: expected name, counter, maximum, description")
            goals.append({"pattern": re.compile(fields[0]), "counter": fields[1],
                          "maximum": float(fields[2]), "about": fields[3] if len(fields) > 3 else ""})
    return goals


def short_name(name):
    return name[: -len("/manual_time")] if name.endswith("/manual_time") else name


def number(value):
    if value >= 1000:
        return f"{value:,.0f}"
    if value >= 10:
        return f"{value:.1f}"
    return f"{value:.3g}"


def goal_text(value):
    return f"{value:g}"


def time_text(value, unit):
    return f"{number(value)} {unit}"


def rows_of(result, goals):
    """Table rows of one benchmark; a row is a list of six cells."""
    name = short_name(result["name"])
    if result.get("error_occurred"):
        return [[name, "error: " + result.get("error_message", "?"), "", "", "", "no"]], True
    unit = result.get("time_unit", "ns")
    figure = result["real_time"]
    ratio = result.get("ratio")
    mine = [g for g in goals if g["pattern"].fullmatch(name)]
    ratio_goal = next((g for g in mine if g["counter"] == "ratio"), None)
    row = [name, time_text(figure, unit), "-", "-", "-", "-"]
    if ratio is not None and ratio > 0:
        row[2] = time_text(figure / ratio, unit)
        row[3] = number(ratio)
    if ratio_goal is not None:
        row[4] = "<= " + goal_text(ratio_goal["maximum"])
        row[5] = "yes" if ratio is not None and ratio <= ratio_goal["maximum"] else "NO"
    rows = [row]
    for g in mine:
        if g["counter"] == "ratio":
            continue
        value = result.get(g["counter"])
        met = value is not None and value <= g["maximum"]
        rows.append([f"{name} [{g['counter']}]", "-" if value is None else number(value), "-", "-",
                     "<= " + goal_text(g["maximum"]), "yes" if met else "NO"])
    return rows, False


def print_table(rows):
    header = ["benchmark", "figure", "baseline", "ratio", "goal", "met"]
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]

    def line(cells):
        first = cells[0].ljust(widths[0])
        rest = [c.rjust(w) for c, w in zip(cells[1:], widths[1:])]
        return "  ".join([first] + rest).rstrip()

    print(line(header))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))


def main(argv):
    if len(argv) < 2:
        raise SystemExit(__doc__)
    goals = read_goals(argv[1])
    rows = []
    failed = False
    for path in argv[2:]:
        try:
            with open(path, encoding="utf-8") as f:
                results = json.load(f)["benchmarks"]
        except (OSError, ValueError, KeyError) as e:
            rows.append([path, f"unreadable result: {e}", "", "", "", "no"])
            failed = True
            continue
        for result in results:
            if result.get("run_type") == "aggregate":
                continue
            more, error = rows_of(result, goals)
            rows.extend(more)
            failed = failed or error
    for g in goals:
        if not any(g["pattern"].fullmatch(r[0].split(" [")[0]) for r in rows):
            rows.append([g["pattern"].pattern, "no such benchmark", "-", "-", "<= " + goal_text(g["maximum"]), "NO"])
    print_table(rows)
    goal_rows = [r for r in rows if r[5] in ("yes", "NO")]
    met = sum(1 for r in goal_rows if r[5] == "yes")
    print(f"\ngoals met: {met} of {len(goal_rows)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
