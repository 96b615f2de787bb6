#!/usr/bin/env python3
"""Runs the catalogue generator on many sets of language files in one process.

Usage: run_generator_cases.py <generator> <cases.json>
cases.json is a list of {"name": ..., "arguments": [...]}, the command-line arguments of one
generator run each. Prints a JSON list of {"name": ..., "status": ..., "output": ...}: the exit
status the run would have had as a program and what it wrote to stdout and stderr. Each run gets
a freshly loaded generator, so no run sees another's state; starting one interpreter for all of
them instead of one per run is what makes the generator's tests quick.
"""

import contextlib
import io
import json
import runpy
import sys
import traceback


def run(generator, arguments):
    output = io.StringIO()
    saved_argv = sys.argv
    sys.argv = [generator] + arguments
    try:
        with contextlib.redirect_stdout(output), contextlib.redirect_stderr(output):
            try:
                status = runpy.run_path(generator, run_name="generator_case")["main"]()
            except SystemExit as e:
                status = e.code if isinstance(e.code, int) else (0 if e.code is None else 1)
                if e.code is not None and not isinstance(e.code, int):
                    print(e.code, file=sys.stderr)
            except Exception:  # a crash is a failed run, reported like the interpreter would
                traceback.print_exc()
                status = 1
    finally:
        sys.argv = saved_argv
    return status or 0, output.getvalue()


def main():
    generator, cases_file = sys.argv[1], sys.argv[2]
    with open(cases_file, encoding="utf-8") as f:
        cases = json.load(f)
    results = []
    for case in cases:
        status, output = run(generator, case["arguments"])
        results.append({"name": case["name"], "status": status, "output": output})
    json.dump(results, sys.stdout)
    return 0


if __name__ == "__main__":
    sys.exit(main())
