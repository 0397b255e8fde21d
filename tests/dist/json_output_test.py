#!/usr/bin/env python3
"""--format json of every command that prints rows, parsed back as JSON: one object per
line, named fields, and names holding a quote, a backslash and a TAB kept intact.
Usage: json_output_test.py BIN_DIR"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CLI = os.path.join(sys.argv.pop(1), "zelmora-cli")
NAME = 'クォート"と\\と\tの会社'

KEN_ALL = [
    '13101,"100  ","1000001","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾁﾖﾀﾞ","東京都","千代田区","千代田",0,0,0,0,0,0',
    '13101,"100  ","1000005","ﾄｳｷｮｳﾄ","ﾁﾖﾀﾞｸ","ﾏﾙﾉｳﾁ","東京都","千代田区","丸の内",0,0,1,0,0,0',
]
JIGYOSYO = ['13101,"ｸｫｰﾄ","%s","東京都","千代田区","丸の内","１丁目９－１","1008799","100  ","丸の内",0,0,0' % NAME]


def run(*args, stdin=""):
    out = subprocess.run([CLI, *args], input=stdin.encode(), capture_output=True, check=True)
    return [json.loads(line) for line in out.stdout.decode("utf-8").splitlines()]


class JsonOutput(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.dir = cls.tmp.name
        for name, lines in (("KEN_ALL.CSV", KEN_ALL), ("JIGYOSYO.CSV", JIGYOSYO)):
            path = os.path.join(cls.dir, name)
            with open(path, "wb") as f:
                f.write(("\r\n".join(lines) + "\r\n").encode("cp932"))
            subprocess.run([CLI, "build", path, "--dir", cls.dir], check=True, capture_output=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_code_rows_have_named_fields_and_keep_any_character(self):
        rows = run("code", "100", "--dir", self.dir, "--format", "json")
        self.assertEqual([r["code"] for r in rows], ["100-0001", "100-0005", "100-8799"])
        self.assertEqual(rows[0]["kind"], "general")
        self.assertEqual(rows[0]["town"], "千代田")
        self.assertEqual(rows[0]["town_reading"], "ﾁﾖﾀﾞ")
        business = rows[2]
        self.assertEqual(business["kind"], "business")
        self.assertEqual(business["business_name"], NAME)
        self.assertEqual(business["town"], "丸の内１丁目９－１")
        self.assertEqual(business["number"], 3)

    def test_cp932_input_still_gives_utf8_json(self):
        rows = run("cities", "東京都".encode("cp932"), "--dir", self.dir, "--encoding", "cp932", "--format", "json")
        self.assertEqual(rows, [{"prefecture": "東京都", "city": "千代田区", "city_reading": "ﾁﾖﾀﾞｸ"}])

    def test_listing_commands(self):
        self.assertEqual(run("prefectures", "--dir", self.dir, "--format", "json"), [{"prefecture": "東京都"}])
        listed = run("list", "東京都", "千代田区", "--dir", self.dir, "--format", "json")
        self.assertEqual(set(listed[0]), {"code", "town", "town_reading", "business_name", "business_reading"})
        self.assertIn(NAME, [r["business_name"] for r in listed])

    def test_search_rows(self):
        rows = run("search", "--town", "丸の内", "--dir", self.dir, "--format", "json")
        self.assertEqual(rows[0]["code"], "100-0005")
        self.assertEqual(rows[0]["prefecture"], "東京都")

    def test_split_and_address_answer_one_object_per_line_in_input_order(self):
        odd = '東京都千代田区丸の内"\\\t'
        split = run("split", "--dir", self.dir, "--format", "json", stdin="東京都千代田区千代田\n" + odd + "\n")
        self.assertEqual(split[0], {"address": "東京都千代田区千代田", "prefecture": "東京都",
                                    "city": "千代田区", "remainder": "千代田"})
        self.assertEqual(split[1]["address"], odd)
        answers = run("address", "--dir", self.dir, "--format", "json", "--explain",
                      stdin="東京都千代田区千代田\n北海道どこにもない町\n")
        self.assertEqual([a["address"] for a in answers], ["東京都千代田区千代田", "北海道どこにもない町"])
        self.assertEqual(answers[0]["code"], "100-0001")
        self.assertEqual(answers[0]["codes"], ["100-0001"])
        self.assertEqual(answers[0]["matches"][0]["town"], "千代田")
        self.assertIn("why", answers[0]["matches"][0])
        self.assertEqual((answers[1]["code"], answers[1]["codes"], answers[1]["matches"]), ("", [], []))

    def test_an_unknown_format_is_refused(self):
        done = subprocess.run([CLI, "code", "100", "--dir", self.dir, "--format", "xml"], capture_output=True)
        self.assertNotEqual(done.returncode, 0)
        self.assertIn("--format takes tsv or json", done.stderr.decode())


if __name__ == "__main__":
    unittest.main()
