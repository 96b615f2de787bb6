#!/usr/bin/env python3
"""What scripts/check-coawait-temporaries answers when it cannot run: one line of its own on
standard error, naming what is missing and what to do, and status 2; never a traceback.

Each case builds a small build folder of its own (a compilation database, and unity batches as
CMake writes them) in a temporary folder; the source tree is only read."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-coawait-temporaries")
FIXTURE = os.path.join(ROOT, "tests", "scripts", "coawait_temporaries_fixture.cpp")
PREFIX = "check-coawait-temporaries: "


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


def database(build, entries):
    write(os.path.join(build, "compile_commands.json"), json.dumps(entries))


def unity_batch(build, sources):
    """A unity batch of the target "t" that includes `sources`, and its compile command."""
    batch = os.path.join(build, "CMakeFiles", "t.dir", "Unity", "unity_0_cxx.cxx")
    write(batch, "".join('#include "%s"\n' % source for source in sources))
    return {"directory": build, "file": batch, "command": "clang++ -std=c++20 -c " + batch}


class CannotRunTest(unittest.TestCase):
    def test_each_folder_it_cannot_read_gets_one_line_and_status_2(self):
        def no_database(build):
            pass

        def not_a_database(build):
            database(build, [{"directory": build}])

        def generated_source_not_built(build):
            generated = os.path.join(build, "src", "x", "vg_x_autogen", "mocs_compilation.cpp")
            database(build, [unity_batch(build, [FIXTURE, generated])])

        def tree_source_removed(build):
            removed = os.path.join(ROOT, "src", "removed_since_configuring.cpp")
            database(build, [{"directory": build, "file": removed,
                              "command": "clang++ -c " + removed}])

        def fixture_only(build):
            database(build, [unity_batch(build, [FIXTURE])])

        no_clang_query = ["--clang-query", "/nonexistent/clang-query-14"]
        cases = [
            ("no compilation database", no_database, [],
             ["compile_commands.json", "CMAKE_EXPORT_COMPILE_COMMANDS"]),
            ("not a compilation database", not_a_database, [],
             ["compile_commands.json", "configure the folder again"]),
            ("a target not built", generated_source_not_built, [],
             ["vg_x_autogen/mocs_compilation.cpp does not exist", "not wholly built",
              "cmake --build"]),
            ("a target not built, self-test", generated_source_not_built, ["--self-test"],
             ["vg_x_autogen/mocs_compilation.cpp does not exist", "cmake --build"]),
            ("a source removed since configuring", tree_source_removed, [],
             ["src/removed_since_configuring.cpp does not exist", "configure the folder again"]),
            ("no clang-query", fixture_only, ["--self-test"] + no_clang_query,
             ["/nonexistent/clang-query-14", "--clang-query"]),
        ]
        for what, prepare, arguments, expected in cases:
            with self.subTest(what), tempfile.TemporaryDirectory() as build:
                prepare(build)
                run = subprocess.run([sys.executable, CHECK, build] + arguments,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     universal_newlines=True)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertEqual(run.stdout, "")
                lines = run.stderr.splitlines()
                self.assertEqual(len(lines), 1, run.stderr)
                self.assertTrue(lines[0].startswith(PREFIX), lines[0])
                for part in expected:
                    self.assertIn(part, lines[0])


if __name__ == "__main__":
    unittest.main()
