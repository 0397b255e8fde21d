#!/usr/bin/env python3
"""Writes a list of written addresses made from the published data, one per line (UTF-8).

make_address_list.py KEN_ALL_ZIP COUNT [--shuffle] [--seed N]

Every general entry as prefecture + city + town name, then with a block number from its
notation or a made-up one, repeated until COUNT lines. In the data's order, a list keeps
hitting the same city; a mailing list is in no such order: --shuffle mixes all the lines
with a fixed seed before COUNT are taken, so that every run times the same list.
"""
import argparse
import csv
import io
import random
import re
import sys
import zipfile


def entries(path):
    with zipfile.ZipFile(path) as z:
        name = [n for n in z.namelist() if n.upper().endswith(".CSV")][0]
        return list(csv.reader(io.TextIOWrapper(z.open(name), encoding="cp932")))


def lines(rows):
    out = []
    for i, r in enumerate(rows):
        town = r[8].split("（")[0]
        if town.startswith("以下に掲載がない場合") or "の次に" in town:
            town = ""
        first = re.search(r"[０-９]+", r[8][len(town):])
        block = first.group(0) if first else str(i % 30 + 1)
        out.append(r[6] + r[7] + town)
        out.append(r[6] + r[7] + town + block + "－" + str(i % 20 + 1))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("ken_all")
    parser.add_argument("count", type=int)
    parser.add_argument("--shuffle", action="store_true")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    all_lines = lines(entries(args.ken_all))
    if args.shuffle:
        random.Random(args.seed).shuffle(all_lines)
    out = (all_lines * (args.count // len(all_lines) + 1))[: args.count]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
