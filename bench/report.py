#!/usr/bin/env python3
"""Prints one table of benchmark results against the goals.

usage: report.py GOALS.tsv RESULT.json...
       report.py --unmet GOALS.tsv RESULT.json...

Each result file is one benchmark program's --benchmark_format=json output,
named <program>.json or <program>.<anything>.json. Where a run was repeated,
the median of its repetitions is read (the figure and every counter). Where
several files hold the same benchmark, the last one named counts.
A row per benchmark: its figure (the time of one iteration), the baseline
(figure over "ratio": the baseline's time for the same work), the ratio, the
goal on the ratio and whether it is met. A goal on another counter gets a
row of its own, the counter's value as its figure; a goal that names no
benchmark of the results is shown unmet. Exits 1 when a result
could not be read or a benchmark reported an error, else 0.

With --unmet, prints instead one line per program that has a benchmark
whose goal is unmet: the program's name, a tab and a --benchmark_filter
expression matching just those benchmarks.
"""
import json
import os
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


def program_of(path):
    return os.path.basename(path).split(".")[0]


def figures_of(results):
    """One result per benchmark by its run name: the median of its
    repetitions where the run was repeated, else its only run; a run that
    reported an error stands for its benchmark."""
    chosen = {}
    for r in results:
        run = r.get("run_name", r["name"])
        if r.get("error_occurred"):
            chosen[run] = r
        elif r.get("run_type") == "aggregate":
            if r.get("aggregate_name") == "median" and not chosen.get(run, {}).get("error_occurred"):
                chosen[run] = dict(r, name=run)
        elif run not in chosen:
            chosen[run] = r
    return chosen


def read_results(paths):
    """Results by short benchmark name (the last file naming one counts),
    each with its program; and the rows of files that could not be read."""
    by_name = {}
    broken = []
    for path in paths:
        try:
            with open(path, encoding="utf-8") as f:
                results = json.load(f)["benchmarks"]
        except (OSError, ValueError, KeyError) as e:
            broken.append([path, f"unreadable result: {e}", "", "", "", "no"])
            continue
        for run, result in figures_of(results).items():
            by_name.pop(short_name(run), None)
            by_name[short_name(run)] = (program_of(path), result)
    return by_name, broken


def print_unmet(goals, by_name):
    unmet = {}
    for name, (program, result) in by_name.items():
        rows, error = rows_of(result, goals)
        if error or any(r[5] == "NO" for r in rows):
            unmet.setdefault(program, []).append(name)
    for program, names in unmet.items():
        expression = "|".join(re.escape(n) for n in names)
        print(f"{program}\t^({expression})(/manual_time)?$")
    return 0


def main(argv):
    unmet_only = len(argv) > 1 and argv[1] == "--unmet"
    if unmet_only:
        argv = argv[:1] + argv[2:]
    if len(argv) < 2:
        raise SystemExit(__doc__)
    goals = read_goals(argv[1])
    by_name, rows = read_results(argv[2:])
    if unmet_only:
        return print_unmet(goals, by_name)
    failed = bool(rows)
    for program, result in by_name.values():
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
