#!/usr/bin/env python3
"""Generates the C++ classes of one message catalogue from its language files.

Each language file (assets/l10n/<catalogue>_<language>.json, format described in
assets/l10n/README.md) becomes one concrete class; the English file is the reference that
defines the members of the abstract base class. Any inconsistency between the files
(a missing or unknown key, a template whose placeholders differ from English, a text that
must read the same in every language but does not) stops the build with a message naming
the file and the key.
"""

import argparse
import json
import os
import re
import sys

REFERENCE_LANGUAGE = "en"

# Language code of a file -> member of vg::CatalogueLanguage.
LANGUAGES = {
    "cs": "cs", "de": "de", "en": "en", "es": "es", "fi": "fi", "fr": "fr", "it": "it",
    "pl": "pl", "th": "th", "tr": "tr", "zh": "zh", "zh_TW": "zhTw",
}

PLACEHOLDER_TYPES = {
    # type -> (C++ parameter type, expression that turns the argument into text)
    "String": ("std::string_view", "{name}"),
    "Object": ("std::string_view", "{name}"),
    "int": ("int", "std::to_string({name})"),
}

CPP_KEYWORDS = set("""
    alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
    char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
    co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
    extern false float for friend goto if inline int long mutable namespace new noexcept not
    not_eq nullptr operator or or_eq private protected public register reinterpret_cast requires
    return short signed sizeof static static_assert static_cast struct switch template this
    thread_local throw true try typedef typeid typename union unsigned using virtual void
    volatile wchar_t while xor xor_eq""".split())

# Names the generated base class uses for itself.
RESERVED_MEMBERS = {"of", "keys", "availableLanguages"}

IDENTIFIER = re.compile(r"^[a-z][A-Za-z0-9]*$")


class CatalogueError(Exception):
    pass


def fail(path, message):
    raise CatalogueError(f"{os.path.basename(path)}: {message}")


# ---------------------------------------------------------------------------------------------
# Reading


def load_json(path):
    def no_duplicates(pairs):
        result = {}
        for key, value in pairs:
            if key in result:
                fail(path, f"duplicate key \"{key}\"")
            result[key] = value
        return result

    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f, object_pairs_hook=no_duplicates)
    except json.JSONDecodeError as e:
        fail(path, f"not valid JSON: {e}")
    except UnicodeDecodeError as e:
        fail(path, f"not valid UTF-8: {e}")


def parse_template(path, key, text):
    """Splits a text into literal parts and placeholder names: ["a", ("name",), "b"]."""
    parts = []
    literal = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == "{":
            if text.startswith("{{", i):
                literal.append("{")
                i += 2
                continue
            end = text.find("}", i)
            name = text[i + 1:end] if end >= 0 else ""
            if end < 0 or not re.fullmatch(r"[A-Za-z][A-Za-z0-9]*", name):
                fail(path, f"\"{key}\": a \"{{\" must open a placeholder such as {{name}} "
                           f"(write {{{{ for a literal brace)")
            if literal:
                parts.append("".join(literal))
                literal = []
            parts.append((name,))
            i = end + 1
        elif c == "}":
            if text.startswith("}}", i):
                literal.append("}")
                i += 2
                continue
            fail(path, f"\"{key}\": unmatched \"}}\" (write }}}} for a literal brace)")
        else:
            literal.append(c)
            i += 1
    if literal:
        parts.append("".join(literal))
    return parts


def placeholder_names(parts):
    return {p[0] for p in parts if isinstance(p, tuple)}


class Message:
    def __init__(self, key, parts, placeholders=None, same_everywhere=False):
        self.key = key
        self.parts = parts
        self.placeholders = placeholders or []  # [(name, type)] in parameter order
        self.same_everywhere = same_everywhere

    @property
    def is_template(self):
        return bool(self.placeholders)


def check_fields(path, where, value, allowed):
    unknown = sorted(set(value) - allowed)
    if unknown:
        fail(path, f"{where}: unknown field(s) {', '.join(unknown)}")


def read_reference(path, doc):
    messages = {}
    for key, value in doc["messages"].items():
        if not IDENTIFIER.match(key):
            fail(path, f"\"{key}\" is not a lower-camel-case key")
        if key in RESERVED_MEMBERS:
            fail(path, f"\"{key}\" is reserved for the catalogue class itself")
        if isinstance(value, str):
            value = {"text": value}
        if not isinstance(value, dict) or not isinstance(value.get("text"), str):
            fail(path, f"\"{key}\": expected a text or an object with \"text\"")
        check_fields(path, f"\"{key}\"", value,
                     {"text", "placeholders", "description", "sameInEveryLanguage"})
        placeholders = []
        for p in value.get("placeholders", []):
            if not isinstance(p, dict) or set(p) != {"name", "type"}:
                fail(path, f"\"{key}\": a placeholder is {{\"name\": ..., \"type\": ...}}")
            if p["type"] not in PLACEHOLDER_TYPES:
                fail(path, f"\"{key}\": placeholder type \"{p['type']}\" is not one of "
                           f"{', '.join(sorted(PLACEHOLDER_TYPES))}")
            if not IDENTIFIER.match(p["name"]) or p["name"] in CPP_KEYWORDS:
                fail(path, f"\"{key}\": placeholder name \"{p['name']}\" is not usable")
            placeholders.append((p["name"], p["type"]))
        names = [n for n, _ in placeholders]
        if len(set(names)) != len(names):
            fail(path, f"\"{key}\": a placeholder is declared twice")
        parts = parse_template(path, key, value["text"])
        used = placeholder_names(parts)
        if used != set(names):
            fail(path, f"\"{key}\": the text uses {{{', '.join(sorted(used))}}} but declares "
                       f"{{{', '.join(sorted(names))}}}")
        same = value.get("sameInEveryLanguage", False)
        if not isinstance(same, bool):
            fail(path, f"\"{key}\": \"sameInEveryLanguage\" is true or false")
        messages[key] = Message(key, parts, placeholders, same)

    aliases = doc.get("aliases", {})
    if not isinstance(aliases, dict):
        fail(path, "\"aliases\" maps an alias name to the key it reads")
    for alias, target in aliases.items():
        if not IDENTIFIER.match(alias) or alias in CPP_KEYWORDS or alias in RESERVED_MEMBERS:
            fail(path, f"alias \"{alias}\" is not a usable name")
        if alias in messages:
            fail(path, f"alias \"{alias}\" is also a key")
        if target not in messages:
            fail(path, f"alias \"{alias}\" names the unknown key \"{target}\"")
    return messages, aliases


def read_translation(path, doc, reference, aliases):
    texts = {}
    for key, value in doc["messages"].items():
        if key in aliases:
            fail(path, f"\"{key}\" is an alias of \"{aliases[key]}\"; translate that key instead")
        if key not in reference:
            fail(path, f"unknown key \"{key}\" (not in the English file)")
        if isinstance(value, str):
            value = {"text": value}
        if not isinstance(value, dict) or not isinstance(value.get("text"), str):
            fail(path, f"\"{key}\": expected a text or an object with \"text\"")
        check_fields(path, f"\"{key}\"", value, {"text", "description"})
        ref = reference[key]
        parts = parse_template(path, key, value["text"])
        used = placeholder_names(parts)
        expected = {n for n, _ in ref.placeholders}
        if used != expected:
            fail(path, f"\"{key}\": placeholders {{{', '.join(sorted(used))}}} differ from "
                       f"English {{{', '.join(sorted(expected))}}}")
        if ref.same_everywhere and parts != ref.parts:
            fail(path, f"\"{key}\" must read the same as in English in every language")
        texts[key] = parts
    return texts


def read_catalogue(catalogue, inputs):
    docs = {}
    for path in inputs:
        doc = load_json(path)
        if not isinstance(doc, dict):
            fail(path, "expected a JSON object")
        check_fields(path, "top level", doc,
                     {"catalogue", "language", "messages", "inherits", "aliases"})
        if doc.get("catalogue") != catalogue:
            fail(path, f"\"catalogue\" must be \"{catalogue}\"")
        language = doc.get("language")
        if language not in LANGUAGES:
            fail(path, f"\"language\" must be one of {', '.join(LANGUAGES)}")
        if os.path.basename(path) != f"{catalogue}_{language}.json":
            fail(path, f"the file of language \"{language}\" is named "
                       f"{catalogue}_{language}.json")
        if not isinstance(doc.get("messages"), dict):
            fail(path, "\"messages\" must be an object of key: text")
        if language in docs:
            fail(path, f"language \"{language}\" is given twice")
        docs[language] = (path, doc)

    if REFERENCE_LANGUAGE not in docs:
        raise CatalogueError(f"{catalogue}: the English file {catalogue}_en.json is missing")
    ref_path, ref_doc = docs[REFERENCE_LANGUAGE]
    if "inherits" in ref_doc:
        fail(ref_path, "the English file cannot inherit")
    reference, aliases = read_reference(ref_path, ref_doc)

    languages = {}
    for language, (path, doc) in docs.items():
        if language == REFERENCE_LANGUAGE:
            texts = {key: m.parts for key, m in reference.items()}
        else:
            if "aliases" in doc:
                fail(path, "only the English file declares aliases")
            texts = read_translation(path, doc, reference, aliases)
        parent = doc.get("inherits")
        if parent is not None and (parent not in docs or parent == language):
            fail(path, f"inherits from \"{parent}\", which has no file")
        languages[language] = {"path": path, "texts": texts, "parent": parent}

    # Every language must give every key, itself or through the languages it inherits from.
    for language, info in languages.items():
        seen = {language}
        available = set(info["texts"])
        parent = info["parent"]
        while parent is not None:
            if parent in seen:
                fail(info["path"], "inheritance forms a cycle")
            seen.add(parent)
            available |= set(languages[parent]["texts"])
            parent = languages[parent]["parent"]
        missing = [k for k in reference if k not in available]
        if missing:
            shown = ", ".join(missing[:10]) + (" ..." if len(missing) > 10 else "")
            fail(info["path"], f"lacks {len(missing)} key(s): {shown}")
    return reference, aliases, languages


# ---------------------------------------------------------------------------------------------
# Writing


def cpp_string(text):
    out = ['"']
    for c in text:
        if c == '"':
            out.append('\\"')
        elif c == "\\":
            out.append("\\\\")
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif c == "\r":
            out.append("\\r")
        elif ord(c) < 0x20:
            out.append(f'\\{ord(c):03o}')
        else:
            out.append(c)
    out.append('"')
    return "".join(out)


def member_name(key):
    return key + "_" if key in CPP_KEYWORDS else key


def class_suffix(language):
    return "".join(part[:1].upper() + part[1:].lower() for part in language.split("_"))


def unit_suffix(language):
    return language.lower()


def parameters(message):
    return ", ".join(f"{PLACEHOLDER_TYPES[t][0]} {n}" for n, t in message.placeholders)


def comment_text(parts):
    shown = "".join(p if isinstance(p, str) else "{" + p[0] + "}" for p in parts)
    shown = shown.replace("\n", "\\n")
    return '"' + shown + '"' if len(shown) <= 84 else '"' + shown[:81] + '..."'


def body(message, parts):
    if not message.is_template:
        return f"return {cpp_string(''.join(parts))};"
    types = dict(message.placeholders)
    pieces = []
    for p in parts:
        if isinstance(p, tuple):
            pieces.append(PLACEHOLDER_TYPES[types[p[0]]][1].format(name=p[0]))
        else:
            pieces.append(cpp_string(p))
    if len(pieces) == 1 and isinstance(parts[0], tuple) and types[parts[0][0]] != "int":
        return f"return std::string({pieces[0]});"
    return f"return joinMessage({{{', '.join(pieces)}}});"


HEADER_NOTE = ("// Generated by src/l10n/generator/generate_catalogue.py from assets/l10n/"
               "{catalogue}_*.json.\n// Do not edit: change the language files instead.\n")


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def write_base(args, reference, aliases, languages):
    cls = args.class_name
    inc = args.include_prefix
    note = HEADER_NOTE.format(catalogue=args.catalogue)
    h = [note, "#pragma once\n",
         "#include <memory>", "#include <span>", "#include <string>", "#include <string_view>\n",
         '#include "l10n/catalogue_language.h"', '#include "l10n/locale.h"\n',
         "namespace vg {\n",
         f"// The {args.catalogue} message catalogue: one text per key, one method per message",
         "// with placeholders. Concrete classes give the texts of one language each.",
         f"class {cls} {{", "  public:", f"    virtual ~{cls}() = default;\n"]
    if args.scope_accessor:
        h += ["    // The catalogue the application's localisation scope has loaded (LocalizationScope).",
              f"    static std::shared_ptr<const {cls}> of();\n"]
    h += ["    // The languages whose texts this build holds.",
          "    static std::span<const CatalogueLanguage> availableLanguages();",
          "    // Every message key, in the order of the English file.",
          "    static std::span<const std::string_view> keys();\n"]
    for m in reference.values():
        h.append(f"    // {comment_text(m.parts)}")
        h.append(f"    virtual std::string {member_name(m.key)}({parameters(m)}) const = 0;")
    if aliases:
        h.append("\n    // Names under which some places read an existing message.")
        for alias, target in aliases.items():
            m = reference[target]
            args_list = ", ".join(n for n, _ in m.placeholders)
            h.append(f"    std::string {alias}({parameters(m)}) const "
                     f"{{ return {member_name(target)}({args_list}); }}")
    h += ["};\n",
          f"// Creates the catalogue for the locale. Throws ArgumentError for a locale whose language",
          f"// is not supported and StateError for a supported language whose texts are missing.",
          f"std::unique_ptr<{cls}> lookup{cls}(const Locale& locale);\n",
          "}  // namespace vg\n"]
    write(os.path.join(args.output_dir, f"{args.catalogue}_localizations.h"), "\n".join(h))

    ordered = sorted(languages, key=list(LANGUAGES).index)
    c = [note, f'#include "{inc}/{args.catalogue}_localizations.h"\n']
    c += [f'#include "{inc}/{args.catalogue}_localizations_{unit_suffix(l)}.h"' for l in ordered]
    c += ['#include "l10n/catalogue_lookup.h"\n', "namespace vg {\n",
          f"std::span<const CatalogueLanguage> {cls}::availableLanguages() {{",
          "    static constexpr CatalogueLanguage languages[] = {"]
    c += [f"        CatalogueLanguage::{LANGUAGES[l]}," for l in ordered]
    c += ["    };", "    return languages;", "}\n",
          f"std::span<const std::string_view> {cls}::keys() {{",
          "    static constexpr std::string_view keys[] = {"]
    c += [f"        {cpp_string(k)}," for k in reference]
    c += ["    };", "    return keys;", "}\n",
          f"std::unique_ptr<{cls}> lookup{cls}(const Locale& locale) {{",
          f"    const CatalogueLanguage language = catalogueLanguageFor(locale, \"{cls}\");",
          "    switch (language) {"]
    for l in ordered:
        c.append(f"        case CatalogueLanguage::{LANGUAGES[l]}:")
        c.append(f"            return std::make_unique<{cls}{class_suffix(l)}>();")
    if len(ordered) < len(LANGUAGES):
        c.append("        default:")
        c.append("            break;")
    c += ["    }", f"    throwMissingCatalogue(\"{cls}\", language);", "}\n",
          "}  // namespace vg\n"]
    write(os.path.join(args.output_dir, f"{args.catalogue}_localizations.cpp"), "\n".join(c))


def write_language(args, reference, language, info):
    cls = args.class_name
    inc = args.include_prefix
    note = HEADER_NOTE.format(catalogue=args.catalogue)
    name = cls + class_suffix(language)
    parent = info["parent"]
    base = cls + class_suffix(parent) if parent else cls
    base_header = (f"{args.catalogue}_localizations_{unit_suffix(parent)}.h" if parent
                   else f"{args.catalogue}_localizations.h")
    keys = [k for k in reference if k in info["texts"]]

    h = [note, "#pragma once\n", f'#include "{inc}/{base_header}"\n', "namespace vg {\n",
         f"// The {args.catalogue} catalogue in {language}."
         + (f" Texts not given here are those of {parent}." if parent else ""),
         f"class {name} : public {base} {{", "  public:"]
    for k in keys:
        m = reference[k]
        h.append(f"    std::string {member_name(k)}({parameters(m)}) const override;")
    h += ["};\n", "}  // namespace vg\n"]
    write(os.path.join(args.output_dir,
                       f"{args.catalogue}_localizations_{unit_suffix(language)}.h"), "\n".join(h))

    c = [note, f'#include "{inc}/{args.catalogue}_localizations_{unit_suffix(language)}.h"\n',
         '#include "l10n/message_template.h"\n', "namespace vg {\n"]
    for k in keys:
        m = reference[k]
        c.append(f"std::string {name}::{member_name(k)}({parameters(m)}) const {{")
        c.append(f"    {body(m, info['texts'][k])}")
        c.append("}\n")
    c.append("}  // namespace vg\n")
    write(os.path.join(args.output_dir,
                       f"{args.catalogue}_localizations_{unit_suffix(language)}.cpp"), "\n".join(c))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogue", required=True, help="file prefix, e.g. app")
    parser.add_argument("--class", dest="class_name", required=True,
                        help="abstract class, e.g. AppLocalizations")
    parser.add_argument("--output-dir", required=True)
    parser.add_argument("--include-prefix", required=True,
                        help="folder of the generated headers as included, e.g. l10n")
    parser.add_argument("--scope-accessor", action="store_true",
                        help="declare the static of() accessor of the localisation scope")
    parser.add_argument("inputs", nargs="+", help="the language files")
    args = parser.parse_args()

    try:
        reference, aliases, languages = read_catalogue(args.catalogue, args.inputs)
    except CatalogueError as e:
        print(f"error: message catalogue {e}", file=sys.stderr)
        return 1

    os.makedirs(args.output_dir, exist_ok=True)
    write_base(args, reference, aliases, languages)
    for language, info in languages.items():
        write_language(args, reference, language, info)
    return 0


if __name__ == "__main__":
    sys.exit(main())
