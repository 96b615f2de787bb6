#!/usr/bin/env python3
"""Checks the message catalogues for the texts that must agree across keys and catalogues.

Run from anywhere:  python3 tools/l10n/check_shared_texts.py [--root DIR] [LANGUAGE ...]

The catalogue generator already checks each file on its own (every key present, placeholders as
in English, the texts marked "sameInEveryLanguage"). This checks what it cannot see from one
file: keys that two places of the screens read and that must carry one text in every language,
keys of the cloud-models catalogue whose text equals the app catalogue's, and the texts that keep
their English form in a given set of languages. Languages default to every language that has
both catalogue files. A language that inherits from another (zh_TW) is checked on its resolved
texts. Exit status 1 on any problem.
"""

import argparse
import glob
import json
import os
import sys

L10N = os.path.join("assets", "l10n")

# Keys of one catalogue that carry one text in every language.
APP_PAIRS = [
    ("cancel", "cancelButton"), ("closeButton", "close"), ("emailLabel", "emailHint"),
    ("passwordLabel", "passwordHint"), ("restartRecordingButton", "restartRecording"),
    ("noDevicesFoundEnsureOn", "noDevicesFound"), ("golfGraphTorque", "golfGraphTorqueSeries"),
    ("copLeftPlateActive", "copLeftPlateInactive"),
    ("copRightPlateActive", "copRightPlateInactive"),
]
CLOUD_PAIRS = [
    ("legendItemEvents", "annotationEvents"), ("isometricSyncCurvesAt", "jumpComparisonSyncCurvesAt"),
    ("left", "jumpLineLeft"), ("right", "jumpLineRight"),
]
CHINESE = {"zh", "zh_TW"}
# The leg-stance choices read like the chart's sides, except in Chinese (left leg, right leg).
CLOUD_PAIRS_EXCEPT_CHINESE = [("legStanceLeft", "left"), ("legStanceRight", "right")]

# cloud-models key -> app key with the same text in every language.
SAME_AS_APP = {
    "error": "error", "save": "save", "seconds": "seconds", "force": "force", "cancel": "cancel",
}
SAME_AS_APP_EXTRA = {"cancel": "cancelButton"}

EUROPEAN = {"cs", "de", "es", "fi", "fr", "it", "pl"}
# (catalogue, key) -> languages in which the text stays the English one.
ENGLISH_IN = {
    ("app", "copDualLeg"): {"cs", "de", "es", "fr", "it", "zh", "zh_TW"},
    ("app", "copSingleLegLeft"): {"cs", "de", "es", "fr", "it", "zh", "zh_TW"},
    ("app", "copSingleLegRight"): {"cs", "de", "es", "fr", "it", "zh", "zh_TW"},
    ("app", "copSingleLegInstruction"): {"cs", "de", "es", "fr", "it", "zh", "zh_TW"},
    ("app", "selectComPort"): {"cs", "de", "es", "fr", "it", "zh", "zh_TW"},
    ("app", "tare"): {"cs", "de", "es", "fr", "it", "zh", "zh_TW"},
    ("app", "readGains"): {"cs", "de", "es", "fr", "it", "zh", "zh_TW"},
    ("app", "analysisTypeJump"): {"cs", "de", "es", "fi", "fr", "it", "pl", "th", "tr"},
    ("cloud_models", "rfd"): {"cs", "de", "es", "fi", "fr", "it", "pl", "th", "tr"},
    ("cloud_models", "wattPerKg"): EUROPEAN | {"tr"},
    ("cloud_models", "unitNewtonLong"): EUROPEAN | {"tr"},
}

problems = []


def problem(where, text):
    problems.append("%s: %s" % (where, text))


def read(root, catalogue, lang):
    path = os.path.join(root, L10N, "%s_%s.json" % (catalogue, lang))
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    texts = {k: (v if isinstance(v, str) else v["text"]) for k, v in doc["messages"].items()}
    parent = doc.get("inherits")
    if parent:
        resolved = read(root, catalogue, parent)
        resolved.update(texts)
        return resolved
    return texts


def check_language(root, lang, english):
    app = read(root, "app", lang)
    cloud = read(root, "cloud_models", lang)
    for where, texts, pairs in (("app_" + lang, app, APP_PAIRS),
                                ("cloud_models_" + lang, cloud, CLOUD_PAIRS)):
        for a, b in pairs:
            if texts.get(a) != texts.get(b):
                problem(where, "%s %r and %s %r must read the same" % (a, texts.get(a), b,
                                                                      texts.get(b)))
    if lang not in CHINESE:
        for a, b in CLOUD_PAIRS_EXCEPT_CHINESE:
            if cloud.get(a) != cloud.get(b):
                problem("cloud_models_" + lang, "%s %r and %s %r must read the same"
                        % (a, cloud.get(a), b, cloud.get(b)))
    for mapping in (SAME_AS_APP, SAME_AS_APP_EXTRA):
        for ck, ak in mapping.items():
            if cloud.get(ck) != app.get(ak):
                problem("cloud_models_" + lang, "%s %r must equal the app catalogue's %s %r"
                        % (ck, cloud.get(ck), ak, app.get(ak)))
    ok_equal = cloud.get("ok") == app.get("okButton")
    if lang == "es" and ok_equal:
        problem("cloud_models_es", "ok must differ from the app catalogue's okButton in Spanish")
    if lang != "es" and not ok_equal:
        problem("cloud_models_" + lang, "ok %r must equal the app catalogue's okButton %r"
                % (cloud.get("ok"), app.get("okButton")))
    for (catalogue, key), langs in ENGLISH_IN.items():
        texts = app if catalogue == "app" else cloud
        if lang in langs and texts.get(key) != english[catalogue][key]:
            problem("%s_%s" % (catalogue, lang), "%s %r keeps its English text %r here"
                    % (key, texts.get(key), english[catalogue][key]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."))
    parser.add_argument("languages", nargs="*")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    langs = args.languages
    if not langs:
        app = {os.path.basename(p)[len("app_"):-len(".json")]
               for p in glob.glob(os.path.join(root, L10N, "app_*.json"))}
        cloud = {os.path.basename(p)[len("cloud_models_"):-len(".json")]
                 for p in glob.glob(os.path.join(root, L10N, "cloud_models_*.json"))}
        langs = sorted((app & cloud) - {"en"})
    english = {"app": read(root, "app", "en"), "cloud_models": read(root, "cloud_models", "en")}
    for lang in langs:
        check_language(root, lang, english)
    print("checked: %s" % (", ".join(langs) or "no language"))
    for p in problems:
        print(p)
    if problems:
        print("%d problem(s)" % len(problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
