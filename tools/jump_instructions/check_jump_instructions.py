#!/usr/bin/env python3
"""Checks the jump instruction articles of every language against the English ones.

Run from anywhere:
    python3 tools/jump_instructions/check_jump_instructions.py [--root DIR] [LANGUAGE ...]

The instructions dialog reads jump_instructions_<code>.json laid over the English file, so a
language file that lacks a member silently shows English there. For each language (default:
every language the interface offers) this checks that its file

- exists and is UTF-8 JSON, one object, without members written twice;
- holds exactly the articles "cmj", "sj" and "dj";
- gives every article the members "name", "abbreviation", "tabLabel", "videoUrl" (non-empty
  texts) and "steps" (a list of non-empty texts), and no others;
- has as many steps per article as English;
- keeps the abbreviation (CMJ, SJ, DJ) and the video address of English;
- and, for zh_TW, is not a copy of the simplified Chinese file.

The video address must be a relative path below the portal (no scheme, no leading "/", no
".."). Exit status 1 on any problem.
"""

import argparse
import json
import os
import sys

FOLDER = os.path.join("assets", "packages", "vigrant_cloud_models", "assets", "jump_instructions")
LANGUAGES = ["en", "it", "es", "zh", "zh_TW", "de", "fr", "cs", "tr", "pl", "fi", "th"]
ARTICLES = ["cmj", "sj", "dj"]
ABBREVIATIONS = {"cmj": "CMJ", "sj": "SJ", "dj": "DJ"}
TEXT_MEMBERS = ["name", "abbreviation", "tabLabel", "videoUrl"]

problems = []


def problem(where, text):
    problems.append("%s: %s" % (where, text))


def no_duplicates(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise ValueError("member %r written twice" % key)
        seen[key] = value
    return seen


def load(root, code):
    path = os.path.join(root, FOLDER, "jump_instructions_%s.json" % code)
    where = os.path.relpath(path, root)
    try:
        with open(path, encoding="utf-8") as handle:
            data = json.load(handle, object_pairs_hook=no_duplicates)
    except FileNotFoundError:
        problem(where, "missing")
        return None
    except (ValueError, UnicodeDecodeError) as error:
        problem(where, "not readable JSON: %s" % error)
        return None
    if not isinstance(data, dict):
        problem(where, "not one JSON object")
        return None
    return data


def is_nonempty_text(value):
    return isinstance(value, str) and value.strip() != ""


def check_video(where, url):
    if "://" in url or url.startswith("/") or ".." in url.split("/"):
        problem(where, "videoUrl %r is not a relative path below the portal" % url)


def check_article(where, article, english):
    if not isinstance(article, dict):
        problem(where, "not an object")
        return
    expected = TEXT_MEMBERS + ["steps"]
    for member in sorted(set(article) - set(expected)):
        problem(where, "unknown member %r" % member)
    for member in TEXT_MEMBERS:
        if member not in article:
            problem(where, "member %r missing" % member)
        elif not is_nonempty_text(article[member]):
            problem(where, "member %r is not a non-empty text" % member)
    steps = article.get("steps")
    if not isinstance(steps, list) or not all(is_nonempty_text(step) for step in steps):
        problem(where, "member 'steps' is not a list of non-empty texts")
    elif english is not None and isinstance(english.get("steps"), list) \
            and len(steps) != len(english["steps"]):
        problem(where, "%d steps, English has %d" % (len(steps), len(english["steps"])))
    if english is not None:
        for member in ("abbreviation", "videoUrl"):
            if member in article and article[member] != english.get(member):
                problem(where, "%s %r differs from English %r"
                        % (member, article[member], english.get(member)))
    if is_nonempty_text(article.get("videoUrl")):
        check_video(where, article["videoUrl"])


def check(root, code, english):
    data = load(root, code)
    if data is None:
        return None
    for name in sorted(set(data) - set(ARTICLES)):
        problem(code, "unknown article %r" % name)
    for name in ARTICLES:
        where = "%s: %s" % (code, name)
        if name not in data:
            problem(where, "missing")
            continue
        check_article(where, data[name], None if english is None else english.get(name))
        if isinstance(data[name], dict) and data[name].get("abbreviation") not in (
                None, ABBREVIATIONS[name]):
            problem(where, "abbreviation must read %r" % ABBREVIATIONS[name])
    return data


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."),
                        help="the repository (default: the one holding this script)")
    parser.add_argument("languages", nargs="*", help="file codes to check (default: all)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)

    english = check(root, "en", None)
    checked = {}
    for code in args.languages or LANGUAGES:
        if code != "en":
            checked[code] = check(root, code, english)
    if checked.get("zh_TW") is not None and checked.get("zh_TW") == load(root, "zh"):
        problem("zh_TW", "a copy of the simplified Chinese file")

    for line in problems:
        print(line)
    print("%d language(s) checked, %d problem(s)" % (1 + len(checked), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
