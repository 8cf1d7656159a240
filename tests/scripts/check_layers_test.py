#!/usr/bin/env python3
"""The layering check over small trees: what it lets through and what it refuses."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # leave no cache in scripts/
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import check_layers  # noqa: E402

TABLE = """# Architecture

<!-- layers: begin -->
| folder | may include |
|---|---|
| `platform/text` | - |
| `platform/os` | `platform/text` |
| `docs` | `platform/*` |
| `database` | `docs`, `platform/*` |
<!-- layers: end -->
"""


def write_tree(test, files, table):
    """Writes files under a temporary src/ and table as its ARCHITECTURE.md; (src, table path)."""
    test.dir = tempfile.TemporaryDirectory()
    src = os.path.join(test.dir.name, "src")
    for path, text in files.items():
        full = os.path.join(src, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)
    table_path = os.path.join(test.dir.name, "ARCHITECTURE.md")
    with open(table_path, "w", encoding="utf-8") as f:
        f.write(table)
    return src, table_path


class LayeringCheck(unittest.TestCase):
    def tree(self, files, table=TABLE):
        return check_layers.check(*write_tree(self, files, table))

    def tearDown(self):
        self.dir.cleanup()

    def test_includes_down_the_table_and_within_a_folder_pass(self):
        faults = self.tree({
            "platform/text/text.h": "",
            "platform/os/files.h": '#include "platform/text/text.h"\n',
            "docs/a.h": '#include "platform/os/files.h"\n#include "docs/b.h"\n#include "b.h"\n',
            "docs/b.h": "",
            "database/c.cpp": '#include "docs/a.h"\n#include <vector>\n#include "ui_generated.h"\n',
        })
        self.assertEqual(faults, [])

    def test_each_include_up_the_table_is_named_with_its_line(self):
        faults = self.tree({
            "platform/text/text.h": '#include "platform/os/files.h"\n',
            "platform/os/files.h": "",
            "docs/a.cpp": '// storno\n#include "docs/a.h"\n  #  include "database/c.h"\n',
            "docs/a.h": "",
            "database/c.h": '#include "docs/a.h"\n',
        })
        self.assertEqual(len(faults), 2, faults)
        self.assertIn("src/platform/text/text.h:1", faults[0] + faults[1])
        self.assertTrue(any("src/docs/a.cpp:3" in f and "docs may not include database" in f for f in faults))

    def test_a_folder_without_a_row_and_a_row_naming_an_unknown_folder_fail(self):
        faults = self.tree({"orders/x.cpp": "", "docs/a.h": ""},
                           TABLE.replace("`docs`, `platform/*`", "`docs`, `tables`"))
        self.assertTrue(any("src/orders" in f and "no row" in f for f in faults), faults)
        self.assertTrue(any("names tables" in f for f in faults), faults)

    def test_each_subfolder_is_a_folder_with_its_own_row(self):
        table = TABLE.replace("| `docs` | `platform/*` |\n",
                              "| `docs/base` | `platform/*` |\n| `docs/lists` | `docs/base`, `docs/lists` |\n"
                              "| `docs/articles` | `docs/base` |\n").replace("`docs`, `platform/*`", "`docs/*`")
        faults = self.tree({
            "docs/base/kind.h": "",
            "docs/lists/copy.cpp": '#include "docs/base/kind.h"\n#include "docs/lists/copy.h"\n',
            "docs/lists/copy.h": "",
            "docs/articles/card.cpp": '#include "docs/base/kind.h"\n#include "docs/lists/copy.h"\n',
            "docs/archives/window.h": "",
            "database/c.cpp": '#include "docs/lists/copy.h"\n#include "docs/articles/card.h"\n',
            "docs/articles/card.h": "",
        }, table)
        self.assertEqual(len(faults), 2, faults)
        self.assertTrue(any("src/docs/archives" in f and "no row" in f for f in faults), faults)
        self.assertTrue(any("src/docs/articles/card.cpp:2" in f and "docs/articles may not include docs/lists" in f
                            for f in faults), faults)

    def test_rows_naming_each_other_round_a_circle_fail(self):
        for rows, circle in (
            ("| `a` | `b` |\n| `b` | `a` |\n", "a -> b -> a"),
            ("| `a` | `b` |\n| `b` | `c` |\n| `c` | `a` |\n", "a -> b -> c -> a"),
            ("| `a/x` | `b` |\n| `a/y` | - |\n| `b` | `a/*` |\n", "a/x -> b -> a/x"),
        ):
            with self.subTest(rows=rows):
                faults = self.tree({}, f"{check_layers.BEGIN}\n| folder | may include |\n|---|---|\n"
                                       f"{rows}{check_layers.END}\n")
                self.assertEqual(len(faults), 1, faults)
                self.assertIn("round a circle: " + circle, faults[0])
                self.dir.cleanup()

    def test_a_missing_table_is_a_fault(self):
        faults = self.tree({"docs/a.h": ""}, "# Architecture\n\nno table here\n")
        self.assertEqual(len(faults), 1)
        self.assertIn("no layering table", faults[0])


class HiddenReads(unittest.TestCase):
    READS = """<!-- hidden reads: begin -->
| folder | ceiling |
|---|---|
| `docs` | 2 |
<!-- hidden reads: end -->
"""

    def run_check(self, files, table=READS):
        return check_layers.check_hidden_reads(*write_tree(self, files, table))

    def tearDown(self):
        self.dir.cleanup()

    def test_counts_up_to_the_ceiling_pass_and_the_platform_is_not_counted(self):
        faults, notes = self.run_check({
            "docs/a.cpp": "xbase::select(1);\nauto& t = xbase::area(\"oSPISAK\"); // xbase::current()\n",
            "platform/xbase/w.cpp": "xbase::select(2); xbase::current(); xbase::selected();\n",
        })
        self.assertEqual((faults, notes), ([], []))

    def test_a_count_above_its_ceiling_or_in_a_folder_without_a_row_fails(self):
        faults, _ = self.run_check({
            "docs/a.cpp": "xbase::select(1); xbase::current(); xbase::selected();\n",
            "orders/b.cpp": "int n = xbase::selected ();\n",
        })
        self.assertEqual(len(faults), 2, faults)
        self.assertIn("src/docs: 3 hidden reads", faults[0])
        self.assertIn("src/orders: 1 hidden reads", faults[1])

    def test_a_subfolder_counts_against_its_own_row(self):
        faults, notes = self.run_check({
            "docs/lists/a.cpp": "xbase::select(1); xbase::current();\n",
            "docs/base/b.cpp": "xbase::area(\"oSPISAK\");\n",
        }, self.READS.replace("| `docs` | 2 |", "| `docs/lists` | 2 |"))
        self.assertEqual(notes, [])
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("src/docs/base: 1 hidden reads", faults[0])

    def test_a_count_below_its_ceiling_is_a_note_and_a_missing_table_a_fault(self):
        faults, notes = self.run_check({"docs/a.cpp": "xbase::select(1);\n"})
        self.assertEqual(faults, [])
        self.assertIn("lower it", notes[0])
        faults, _ = self.run_check({"docs/a.cpp": ""}, "# no table\n")
        self.assertIn("no table of hidden reads", faults[0])


if __name__ == "__main__":
    unittest.main()
