#!/usr/bin/env python3
"""Checks the translated metric-definition documents against the English ones.

Run from anywhere:
    python3 tools/metric_docs/check_translated_docs.py [--root DIR] [--names] [LANGUAGE ...]

A translated document is laid over the English one when the definitions are loaded, so it holds
only what it translates: the "name" and "description" (and, where English has it, "explanation")
of every group, the "name" and "explanation" of every metric and annotation, and every phrase of
the isometric "translations" section. For each language (default: every language that has a file
beside the English documents) this checks that each of the seven documents

- is UTF-8 JSON written with 2-space indentation, without members written twice;
- has exactly the sections, groups, metric and annotation keys of English, in English order;
- gives every translatable text, non-empty, and nothing else (no units, decimals, flags, sides);
- keeps the side and symmetry-index endings the results views strip from names (" - Left",
  " - Right", " SI") wherever English uses them;
- keeps the numbers of the English text (20 ms, 95 %, 0.5 ...; a decimal comma counts as a point).

With --names it also lists, per language, the names that read exactly as in English, for review.
Exit status 1 on any problem.
"""

import argparse
import glob
import json
import os
import re
import sys

ASSET_ROOT = os.path.join("assets", "packages", "vigrant_cloud_models", "assets")
FOLDERS = [
    "jump_metric_table", "jump_plot_annotations", "isometric_metric_table", "golf_metric_table",
    "golf_swing_annotations", "cop_metric_table", "pogo_metric_table",
]
STRUCTURED_SECTIONS = ("groups", "metrics", "translations")
GROUP_TEXTS = ("name", "description", "explanation")
ENTRY_TEXTS = ("name", "explanation")
# Endings that the results views cut off a side or symmetry-index name to name the whole row.
KEPT_ENDINGS = (" - Left", " - Right", " SI")
NUMBER = re.compile(r"\d+(?:[.,]\d+)?")

problems = []
same_names = {}


def problem(where, key, text):
    problems.append("%s: %s: %s" % (where, key, text))


def load(path, where):
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        problem(where, "-", "cannot read %s: %s" % (path, e.strerror))
        return None
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        problem(where, "-", "not UTF-8: %s" % e)
        return None

    def no_duplicates(pairs):
        seen = set()
        for k, _ in pairs:
            if k in seen:
                problem(where, k, "member written twice in one object")
            seen.add(k)
        return dict(pairs)

    try:
        doc = json.loads(text, object_pairs_hook=no_duplicates)
    except json.JSONDecodeError as e:
        problem(where, "-", "not valid JSON: %s" % e)
        return None
    if not isinstance(doc, dict):
        problem(where, "-", "not a JSON object")
        return None
    if text != json.dumps(doc, indent=2, ensure_ascii=False) + "\n":
        problem(where, "-", "not written with 2-space indentation (re-dump it with json.dumps)")
    return doc


def numbers(text):
    return sorted(n.replace(",", ".") for n in NUMBER.findall(text))


def check_text(where, key, member, english, translated):
    if not isinstance(translated, str) or not translated.strip():
        problem(where, key, "'%s' missing, empty or not a string" % member)
        return
    if translated != translated.strip():
        problem(where, key, "'%s' has leading or trailing blanks" % member)
    if member == "name":
        for ending in KEPT_ENDINGS:
            if english.endswith(ending) and not translated.endswith(ending):
                problem(where, key, "name %r must end in %r like English" % (translated, ending))
    if numbers(english) != numbers(translated):
        problem(where, key, "'%s' numbers %s differ from English %s"
                % (member, numbers(translated), numbers(english)))


def check_keys(where, section, english, translated):
    missing = [k for k in english if k not in translated]
    extra = [k for k in translated if k not in english]
    if missing:
        problem(where, section, "missing %s" % missing)
    if extra:
        problem(where, section, "keys English lacks %s" % extra)
    if not missing and not extra and list(english) != list(translated):
        problem(where, section, "order differs from English")


def check_entries(where, section, english, translated, text_members, lang):
    if not isinstance(translated, dict):
        problem(where, section, "not an object")
        return
    check_keys(where, section, english, translated)
    for key, e_entry in english.items():
        t_entry = translated.get(key)
        if t_entry is None:
            continue
        if not isinstance(t_entry, dict):
            problem(where, key, "entry is not an object")
            continue
        wanted = [m for m in text_members if isinstance(e_entry.get(m), str) and e_entry[m]]
        for m in t_entry:
            if m not in wanted:
                problem(where, key, "member %r is not a text English gives here" % m)
        for m in wanted:
            check_text(where, key, m, e_entry[m], t_entry.get(m))
        if t_entry.get("name") == e_entry.get("name") and "name" in wanted:
            same_names.setdefault(lang, []).append("%s/%s: %s" % (where, key, e_entry["name"]))


def check_document(root, folder, lang):
    where = "%s_%s" % (folder, lang)
    base = os.path.join(root, ASSET_ROOT, folder)
    english = load(os.path.join(base, folder + "_en.json"), folder + "_en")
    translated = load(os.path.join(base, "%s_%s.json" % (folder, lang)), where)
    if english is None or translated is None:
        return 0
    if any(s in english for s in STRUCTURED_SECTIONS):
        for top in translated:
            if top not in english:
                problem(where, top, "section English lacks")
        check_keys(where, "sections", [s for s in STRUCTURED_SECTIONS if s in english],
                   [s for s in STRUCTURED_SECTIONS if s in translated])
        if "groups" in english:
            check_entries(where, "groups", english["groups"], translated.get("groups", {}),
                          GROUP_TEXTS, lang)
        if "metrics" in english:
            check_entries(where, "metrics", english["metrics"], translated.get("metrics", {}),
                          ENTRY_TEXTS, lang)
        if "translations" in english:
            phrases = translated.get("translations", {})
            check_keys(where, "translations", english["translations"], phrases)
            for key, text in english["translations"].items():
                if key in phrases:
                    check_text(where, key, "phrase", text, phrases[key])
        return sum(len(english.get(s, {})) for s in STRUCTURED_SECTIONS)
    check_entries(where, "entries", english, translated, ENTRY_TEXTS, lang)
    return len(english)


def languages_present(root):
    found = set()
    for path in glob.glob(os.path.join(root, ASSET_ROOT, "*", "*_*.json")):
        folder = os.path.basename(os.path.dirname(path))
        name = os.path.basename(path)[:-len(".json")]
        if name.startswith(folder + "_"):
            found.add(name[len(folder) + 1:])
    found.discard("en")
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("--names", action="store_true",
                        help="list the names that read exactly as in English")
    parser.add_argument("languages", nargs="*")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    langs = args.languages or languages_present(root)
    for lang in langs:
        entries = sum(check_document(root, folder, lang) for folder in FOLDERS)
        print("%s: %d entries in %d documents, %d names as in English"
              % (lang, entries, len(FOLDERS), len(same_names.get(lang, []))))
        if args.names:
            for line in same_names.get(lang, []):
                print("    " + line)
    for p in problems:
        print(p)
    if problems:
        print("%d problem(s)" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
