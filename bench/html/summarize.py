#!/usr/bin/env python3
"""Prints the HTML benchmark's MB/s for the steady-state and default memory modes, and
the whole parse's speed relative to each peer, from --benchmark_format=json files:
  summarize.py --steady a.json [b.json ...] --default c.json [d.json ...]
Over several files and repetitions the best figure counts: the machine's other load can
only slow a run down."""

import json
import sys
from collections import defaultdict

SUBJECTS = ["Reader", "ParseHtml", "Myhtml", "Gumbo", "Libxml2", "Htmlparser2", "Parse5"]


def best_rates(paths):
    rates = defaultdict(float)
    for path in paths:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") != "iteration" or "bytes_per_second" not in b:
                    continue
                name = b["run_name"].replace("/manual_time", "")
                rates[name] = max(rates[name], b["bytes_per_second"] / 1e6)
    return rates


def main():
    args = sys.argv[1:]
    split = args.index("--default")
    steady, default = best_rates(args[1:split]), best_rates(args[split + 1:])
    inputs = sorted({name.split("/", 1)[1] for name in steady})
    print("MB/s, steady state / allocator defaults")
    print("%-15s" % "input" + "".join("%17s" % s for s in SUBJECTS))
    for inp in inputs:
        row = "%-15s" % inp
        for s in SUBJECTS:
            key = s + "/" + inp
            row += "%17s" % ("%.0f / %.0f" % (steady[key], default.get(key, 0)) if key in steady else "-")
        print(row)
    print("\nParseHtml speed over each peer's, steady state")
    print("%-15s" % "input" + "".join("%13s" % s for s in SUBJECTS[2:]))
    for inp in inputs:
        mine = steady.get("ParseHtml/" + inp, 0)
        row = "%-15s" % inp
        for s in SUBJECTS[2:]:
            theirs = steady.get(s + "/" + inp)
            row += "%12.1fx" % (mine / theirs) if theirs else "%13s" % "-"
        print(row)


if __name__ == "__main__":
    main()
