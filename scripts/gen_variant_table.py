#!/usr/bin/env python3
"""Writes the table of variant kanji that addresses are folded with (a C++ include), from
Unicode's Unihan data as Debian's unicode-data package ships it.

Usage: gen_variant_table.py UNIHAN_FOLDER OUTPUT

Characters are linked by kZVariant, kSemanticVariant and kCompatibilityVariant, and by the
Japanese old and new forms (kJinmeiyoKanji gives the new form of an old one).
kSpecializedSemanticVariant is left out: it joins characters that share one sense only
(馭 and 雨, 捌 and 八), and folding with it lets a written name match another name. Only characters that CP932 holds take part. Each group of linked
characters folds to one of them: the Joyo kanji, else a kanji of JIS level 1, else the
name kanji (kJinmeiyoKanji), else the lowest JIS code (so 澤 folds to 沢, 檜 to 桧, 龍 to 竜)."""
import bz2
import collections
import os
import sys

# Old and new forms that addresses write both ways but that the Unihan data does not link,
# or links only through Chinese learners' dictionaries (梅澤 and 梅沢, 古舘 and 古館).
JAPANESE_FORMS = ["澤沢", "濱浜", "邊辺", "邉辺", "嶌島", "齋斎", "螢蛍", "鰺鯵", "嶽岳", "溪渓",
                  "舘館", "髙高", "藪薮", "鐵鉄", "蘆芦", "栢柏"]

# The kinds of variant link that join two forms of one character.
VARIANT_KINDS = {"kZVariant", "kSemanticVariant"}
CHINESE_DICTIONARIES = {"kFenn", "kLau", "kMatthews", "kMeyerWempe"}


def lines(folder, name):
    plain = os.path.join(folder, name + ".txt")
    if os.path.exists(plain):
        return open(plain, encoding="utf-8")
    return bz2.open(plain + ".bz2", "rt", encoding="utf-8")


def fields(folder, name, wanted):
    for line in lines(folder, name):
        if line.startswith("#") or not line.strip():
            continue
        code, kind, value = line.rstrip("\n").split("\t", 2)
        if kind in wanted:
            yield chr(int(code[2:], 16)), kind, value


def character(token):
    return chr(int(token.split("<")[0][2:], 16))


def sjis(ch):
    try:
        b = ch.encode("cp932")
    except UnicodeEncodeError:
        return None
    return b[0] << 8 | b[1] if len(b) == 2 else None


def main():
    folder, output = sys.argv[1], sys.argv[2]
    joyo, names, level = set(), set(), {}
    wanted = {"kJoyoKanji", "kJinmeiyoKanji", "kJis0"}
    for ch, kind, value in fields(folder, "Unihan_OtherMappings", wanted):
        if kind == "kJoyoKanji" and ":" not in value:
            joyo.add(ch)
        elif kind == "kJinmeiyoKanji" and ":" not in value:
            names.add(ch)
        elif kind == "kJis0":
            level[ch] = int(value)
    links = collections.defaultdict(set)

    def link(a, b, loose):
        if a == b or sjis(a) is None or sjis(b) is None:
            return
        # Two Joyo kanji are two characters in Japanese writing, whatever Chinese
        # dictionaries say of them (速 and 跡, 干 and 幹).
        if loose and a in joyo and b in joyo:
            return
        links[a].add(b)
        links[b].add(a)

    # A semantic link counts when Unicode states it on its own or from a source other than
    # the Chinese learners' dictionaries, whose links hold for one sense of a word in
    # Chinese (硬 and 應, 完 and 煙).
    for ch, kind, value in fields(folder, "Unihan_Variants", VARIANT_KINDS):
        for token in value.split():
            sources = set(token.partition("<")[2].replace(":", ",").split(",")) - {""}
            if kind == "kZVariant" or not sources or sources - CHINESE_DICTIONARIES:
                link(ch, character(token), kind != "kZVariant")
    for ch, _, value in fields(folder, "Unihan_IRGSources", {"kCompatibilityVariant"}):
        link(ch, character(value), False)
    for ch, _, value in fields(folder, "Unihan_OtherMappings", {"kJinmeiyoKanji"}):
        if ":" in value:
            link(ch, character(value.split(":")[1]), False)
    for pair in JAPANESE_FORMS:
        link(pair[0], pair[1], False)

    def rank(ch):
        jis = level.get(ch)
        return (ch not in joyo, jis is None or jis >= 4800, ch not in names, jis or 99999, sjis(ch))

    # A Joyo kanji is a character of its own and never folds; it also ends a chain of links,
    # so that two characters meet only through forms of one character (迹 folds to 跡, not
    # on through 跡 to another character of 跡's links).
    folds = {}
    for start in sorted(links):
        if start in joyo:
            continue
        group, todo = set(), [start]
        while todo:
            ch = todo.pop()
            if ch not in group:
                group.add(ch)
                if ch not in joyo:
                    todo.extend(links[ch])
        target = min(group, key=rank)
        if target != start:
            folds[start] = target
    # CP932 gives some characters two codes (the NEC and the IBM rows): every code of a
    # character folds, and the second code of any character folds to its first.
    codes = collections.defaultdict(list)
    for lead in list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD)):
        for trail in list(range(0x40, 0x7F)) + list(range(0x80, 0xFD)):
            try:
                ch = bytes([lead, trail]).decode("cp932")
            except UnicodeDecodeError:
                continue
            codes[ch].append(lead << 8 | trail)
    table = {}
    for ch, its in codes.items():
        target = folds.get(ch, ch)
        for code in its:
            if code != sjis(target):
                table[code] = (ch, target)
    with open(output, "w", encoding="utf-8") as out:
        out.write("// Generated by scripts/gen_variant_table.py from the Unihan data; do not edit.\n")
        out.write("// {variant, folded form}, Shift_JIS codes.\n")
        for code in sorted(table):
            ch, target = table[code]
            out.write("{0x%04X, 0x%04X},  // %s %s\n" % (code, sjis(target), ch, target))


if __name__ == "__main__":
    main()
