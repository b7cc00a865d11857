#!/usr/bin/env python3
"""Sorts the failed tests of the last ctest run in BUILD_DIR.

LeakSanitizer's own tracer now and then crashes at the exit of a process that
drew with the software GL driver ("Tracer caught signal 11"); that failure
says nothing about the code under test. This script keeps in ctest's list of
failed tests (Testing/Temporary/LastTestsFailed.log) only the tests whose
output shows that message, so that `ctest --rerun-failed` runs those again,
and exits 1 when any other test failed: such a failure counts at once.

    scripts/tracer-faults.py BUILD_DIR
"""
import re
import sys
from pathlib import Path

TRACER_FAULT = "Tracer caught signal"


def outputs(log_text):
    """Each test's output in LastTest.log, by test name."""
    found = {}
    for m in re.finditer(r"^\d+/\d+ Test: ([^\n]*)\n(.*?)^Test (?:Passed|Failed)", log_text, re.M | re.S):
        found[m.group(1)] = m.group(2)
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    temp = Path(sys.argv[1]) / "Testing" / "Temporary"
    failed_log = temp / "LastTestsFailed.log"
    if not failed_log.exists():
        print("tracer-faults: no failed tests listed", file=sys.stderr)
        return 1
    failed = [line.rstrip("\n") for line in failed_log.read_text().splitlines() if line.strip()]
    by_name = outputs((temp / "LastTest.log").read_text(errors="replace"))
    tracer, other = [], []
    for entry in failed:
        name = entry.split(":", 1)[1] if ":" in entry else entry
        (tracer if TRACER_FAULT in by_name.get(name, "") else other).append(entry)
    for entry in tracer:
        print(f"tracer fault, run again: {entry}")
    for entry in other:
        print(f"FAILED: {entry}")
    failed_log.write_text("".join(e + "\n" for e in tracer))
    return 1 if other or not tracer else 0


if __name__ == "__main__":
    sys.exit(main())
