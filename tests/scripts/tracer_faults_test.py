#!/usr/bin/env python3
"""scripts/tracer-faults.py on real ctest runs: only tests whose output shows
the leak checker's tracer fault are kept for a second run; any other failure
fails at once.

    tracer_faults_test.py CMAKE CTEST
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "tracer-faults.py")

TRACER = "echo 'Tracer caught signal 11: addr=0x0 pc=0x0 sp=0x0'; exit 1"


def run_case(cmake, ctest, tests):
    """Runs a ctest project of the given (name, shell command) tests; returns
    the script's status and the failed list it leaves for --rerun-failed."""
    with tempfile.TemporaryDirectory(prefix="zw-tracer-") as tmp:
        lines = ["cmake_minimum_required(VERSION 3.25)", "project(t NONE)", "enable_testing()"]
        lines += [f'add_test(NAME {name} COMMAND sh -c "{cmd}")' for name, cmd in tests]
        with open(os.path.join(tmp, "CMakeLists.txt"), "w") as f:
            f.write("\n".join(lines) + "\n")
        build = os.path.join(tmp, "b")
        subprocess.run([cmake, "-S", tmp, "-B", build], check=True, capture_output=True)
        subprocess.run([ctest, "-j2"], cwd=build, capture_output=True)
        status = subprocess.run([sys.executable, SCRIPT, build], capture_output=True).returncode
        failed_log = os.path.join(build, "Testing", "Temporary", "LastTestsFailed.log")
        kept = [line.split(":", 1)[1] for line in open(failed_log).read().split()]
        return status, kept


def main():
    cmake, ctest = sys.argv[1], sys.argv[2]
    problems = []
    cases = [
        # name, tests, expected status, tests kept for the second run
        ("tracer fault only", [("ok", "true"), ("Suite.leaky/1", TRACER)], 0, ["Suite.leaky/1"]),
        ("another failure too", [("Suite.leaky", TRACER), ("flaky", "echo fails; exit 1")], 1, ["Suite.leaky"]),
        ("a crash that is not the tracer's", [("crash", "echo 'AddressSanitizer: SEGV'; exit 1")], 1, []),
    ]
    for title, tests, want_status, want_kept in cases:
        status, kept = run_case(cmake, ctest, tests)
        if status != want_status or kept != want_kept:
            problems.append(f"{title}: status {status}, kept {kept}; expected {want_status}, {want_kept}")
    for p in problems:
        print("FAILED:", p)
    if not problems:
        print("tracer faults: every case sorted as expected")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
