#!/usr/bin/env python3
"""Checks the English metric-definition documents under assets/.

Run from anywhere:  python3 tools/metric_docs/check_metric_docs.py [repository root]

For each of the seven documents it checks that the file is UTF-8 JSON written with 2-space
indentation, that it holds exactly the keys of key_lists.py in that order, that every entry has
the members the readers require with the right JSON types, that units are of the kind the
quantity needs (force-like units exactly "N", "N/s" or "N·s"), that one-sided keys carry their
side and " - Left" / " - Right" names, that symmetry indices are named with " SI", and, for the
jump table, that "valid_jump_types" lists exactly the jump types whose analysis writes the key
(the sets below follow the jump processing stage by stage). Exit status 1 on any problem.
"""

import json
import os
import re
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import key_lists as K  # noqa: E402

FORCE_LIKE = {"N", "N/s", "N·s"}
JUMP_TYPES = ["cmj", "sj", "dj", "cmrj"]

problems = []


def problem(doc, key, text):
    problems.append("%s: %s: %s" % (doc, key, text))


# --- sides -------------------------------------------------------------------------------------

LEFT_TOKEN = re.compile(r"_left(?=_|$)")
RIGHT_TOKEN = re.compile(r"_right(?=_|$)")


def side_of(key):
    if key.startswith("fp1_") or key.startswith("left_") or LEFT_TOKEN.search(key):
        return "left"
    if key.startswith("fp2_") or key.startswith("right_") or RIGHT_TOKEN.search(key):
        return "right"
    return None


def is_symmetry_index(key):
    return key.endswith("_symmetry_index") and side_of(key) is None


# --- what the jump analysis writes, per jump type ----------------------------------------------


def lateral(*stems):
    out = []
    for stem in stems:
        out += ["fp1_" + stem, "fp2_" + stem, stem + "_symmetry_index"]
    return out


def phase_metrics(phase, braking):
    """Keys of one phase's metric map; the eccentric phase is a braking phase renamed."""
    if braking:
        keys = ["peak_braking_force", "avg_braking_force", "min_braking_velocity",
                "avg_braking_velocity", "peak_braking_power", "avg_braking_power",
                "braking_work", "braking_impulse", "time_to_peak_braking_force",
                "time_to_peak_braking_power", "braking_rfd"] + lateral("braking_impulse")
        return [k.replace("braking", phase) for k in keys]
    return ["peak_propulsive_force", "avg_propulsive_force", "peak_propulsive_velocity",
            "avg_propulsive_velocity", "peak_propulsive_power", "avg_propulsive_power",
            "propulsive_work", "propulsive_impulse", "time_to_peak_propulsive_force",
            "time_to_peak_propulsive_power", "propulsive_rfd"] + lateral("propulsive_impulse")


def bilateral_phase(phase):
    stems = ["peak_braking_force", "avg_braking_force", "time_to_peak_braking_force",
             "braking_rfd", "peak_braking_power", "avg_braking_power",
             "time_to_peak_braking_power", "braking_work"]
    return lateral(*[s.replace("braking", phase) for s in stems])


PROPULSIVE_HALVES = [
    "p1_duration", "p1_peak_force", "p1_avg_force", "p1_peak_velocity", "p1_avg_velocity",
    "p1_peak_power", "p1_avg_power", "p1_impulse",
    "p2_duration", "p2_peak_force", "p2_avg_force", "p2_peak_velocity", "p2_avg_velocity",
    "p2_peak_power", "p2_avg_power", "p2_impulse",
    "p1_p2_force_ratio", "p1_p2_velocity_ratio", "p1_p2_power_ratio", "p1_p2_duration_ratio",
] + lateral("p1_impulse", "p2_impulse")

# Landing stage: run for every jump; the body-weight entries only for jumps that stood still first.
LANDING = (["peak_landing_force", "time_to_peak_landing_force",
            "landing_rfd_0_20ms", "landing_rfd_0_40ms", "landing_rfd_0_60ms",
            "landing_rfd_0_80ms"]
           + lateral("peak_landing_force", "time_to_peak_landing_force", "landing_rfd_0_20ms",
                     "landing_rfd_0_40ms", "landing_rfd_0_60ms", "landing_rfd_0_80ms"))
LANDING_WITH_BODY_WEIGHT = (["relative_peak_landing_force", "avg_landing_rfd"]
                            + lateral("avg_landing_rfd"))

# Whole-jump stage of countermovement, squat and countermovement-rebound jumps.
NON_DROP = (lateral("net_impulse", "peak_force", "ttpf", "avg_rfd", "time_to_peak_power")
            + ["jump_momentum", "body_mass", "flight_time", "net_impulse", "jump_height_ft",
               "jump_height_ni", "takeoff_velocity", "peak_force", "peak_velocity", "peak_power",
               "relative_peak_power", "relative_peak_force", "force_peak_power",
               "velocity_peak_power", "time_to_peak_power", "time_to_peak_force", "avg_rfd",
               "contact_time", "rsi", "rsi_modified"]
            + LANDING + LANDING_WITH_BODY_WEIGHT)

COUNTERMOVEMENT = (["unweight_duration", "min_unweight_force", "relative_min_unweight_force",
                    "braking_duration", "propulsive_duration", "displacement_depth",
                    "force_at_min_displacement", "relative_force_at_min_displacement"]
                   + phase_metrics("braking", True) + phase_metrics("eccentric", True)
                   + phase_metrics("propulsive", False) + PROPULSIVE_HALVES
                   + bilateral_phase("braking") + bilateral_phase("eccentric")
                   + bilateral_phase("propulsive")
                   + lateral("braking_rfd", "decel_rfd", "net_impulse") + ["braking_rfd", "decel_rfd"])

SQUAT = (["propulsive_start_time", "propulsive_duration", "contact_time", "rsi", "rsi_modified",
          "time_to_peak_power", "time_to_peak_force", "avg_rfd"]
         + phase_metrics("propulsive", False) + PROPULSIVE_HALVES + bilateral_phase("propulsive"))

DROP = (["jump_height_ft", "contact_time", "flight_time", "rsi", "rsi_modified",
         "rsi_exponential"] + LANDING)

EVERY_JUMP = ["time_to_takeoff"]

COMPUTED_BY_TYPE = {
    "cmj": set(NON_DROP + COUNTERMOVEMENT + EVERY_JUMP),
    "sj": set(NON_DROP + SQUAT + EVERY_JUMP),
    "dj": set(DROP + EVERY_JUMP),
    "cmrj": set(NON_DROP + EVERY_JUMP),
}


# --- expected units ----------------------------------------------------------------------------


def jump_unit(key):
    if is_symmetry_index(key):
        return "%"
    stem = key[4:] if key[:4] in ("fp1_", "fp2_") else key
    fixed = {"jump_height_ft": "cm", "jump_height_ni": "cm", "displacement_depth": "m",
             "body_mass": "kg", "jump_momentum": "kg·m/s", "relative_peak_power": "W/kg",
             "rsi": "", "rsi_modified": "m/s", "rsi_exponential": "s"}
    if stem in fixed:
        return fixed[stem]
    if stem.startswith("relative_"):
        return "BW"
    if stem.endswith("_ratio"):
        return ""
    if (stem.startswith("time_to") or stem == "ttpf" or stem.endswith("_duration")
            or stem in ("flight_time", "contact_time", "propulsive_start_time")):
        return "s"
    if "rfd" in stem:
        return "N/s"
    if "impulse" in stem:
        return "N·s"
    if "work" in stem:
        return "J"
    if "velocity" in stem and not stem.startswith("force_"):
        return "m/s"
    if "force" in stem:
        return "N"
    if "power" in stem:
        return "W"
    return None


def isometric_unit(key):
    if is_symmetry_index(key):
        return "%"
    if key.endswith("_torque"):
        return "N·m"
    if key.startswith("dt_"):
        return "s"
    if key.startswith("rfd_") or key == "steadiness_rsme_rfd":
        return "N/s"
    if key.startswith("impulse_"):
        return "N·s"
    return "N"


GOLF_UNITS = {
    "backswing_weight_left": "%", "backswing_weight_right": "%", "impact_weight_left": "%",
    "impact_weight_right": "%", "peak_weight_shift": "%", "transition_time": "s",
    "backswing_duration": "s", "downswing_duration": "s", "total_swing_time": "s",
    "tempo_ratio": "", "peak_impact_force": "N", "average_swing_force": "N",
    "force_rate_of_development": "N/s", "peak_torque": "N·m", "peak_torque_timing": "s",
    "peak_torque_rate_of_development": "N·m/s", "torque_rtd_100ms": "N·m/s",
    "torque_rtd_200ms": "N·m/s", "cop_sway_area": "mm²", "cop_peak_velocity": "mm/s",
}

COP_UNITS = {"mean_velocity": "mm/s", "total_excursion": "mm", "area_of_cop_ellipse": "mm²"}

POGO_UNITS = {
    "jump_height": "m", "rsi": "", "modified_rsi": "m/s", "power": "W",
    "power_per_bodyweight": "W/N", "bodyweight": "N", "contact_time": "s", "flight_time": "s",
    "fp1_contribution": "", "fp2_contribution": "", "peak_force": "N",
}

JUMP_ANNOTATION_METRIC_UNITS = {
    "body_mass": "kg", "body_weight": "N", "body_weight_sd": "N", "flight_threshold": "N",
    "initiation_threshold": "N", "countermovement_depth_percent": "%",
    "sj_threshold_used": "%", "leg_stance": "", "jump_type": "",
}


def golf_unit(key):
    if key in GOLF_UNITS:
        return GOLF_UNITS[key]
    return "mm" if key.startswith("cop_") else None


def cop_unit(key):
    if is_symmetry_index(key):
        return "%"
    for measure, unit in COP_UNITS.items():
        if key.endswith(measure):
            return unit
    return None


# --- document reading and entry checks -----------------------------------------------------------


def load(root, folder):
    path = os.path.join(root, K.ASSET_ROOT, folder, folder + "_en.json")
    try:
        with open(path, "rb") as f:
            raw = f.read()
    except OSError as e:
        problem(folder, "-", "cannot read %s: %s" % (path, e.strerror))
        return None
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        problem(folder, "-", "not UTF-8: %s" % e)
        return None
    def no_duplicates(pairs):
        seen = set()
        for k, _ in pairs:
            if k in seen:
                problem(folder, k, "member written twice in one object")
            seen.add(k)
        return dict(pairs)

    try:
        doc = json.loads(text, object_pairs_hook=no_duplicates)
    except json.JSONDecodeError as e:
        problem(folder, "-", "not valid JSON: %s" % e)
        return None
    canonical = json.dumps(doc, indent=2, ensure_ascii=False) + "\n"
    if text != canonical:
        problem(folder, "-", "not written with 2-space indentation (re-dump it with json.dumps)")
    return doc


def check_keys(doc, folder, actual, expected):
    if list(actual) != list(expected):
        missing = [k for k in expected if k not in actual]
        extra = [k for k in actual if k not in expected]
        if missing:
            problem(folder, "keys", "missing %s" % missing)
        if extra:
            problem(folder, "keys", "not table keys %s" % extra)
        if not missing and not extra:
            problem(folder, "keys", "order differs from the table order")


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def check_metric_entry(folder, key, e, groups, expected_unit, side_required=True):
    for member in ("name", "explanation", "unit"):
        if not isinstance(e.get(member), str):
            problem(folder, key, "'%s' missing or not a string" % member)
    for member in ("name", "explanation"):
        if isinstance(e.get(member), str) and not e[member].strip():
            problem(folder, key, "empty '%s'" % member)
    if not is_int(e.get("decimals")):
        problem(folder, key, "'decimals' missing or not an integer")
    elif not 0 <= e["decimals"] <= 4:
        problem(folder, key, "unusual decimals %d" % e["decimals"])
    unit = e.get("unit")
    if expected_unit is None:
        problem(folder, key, "no unit rule for this key")
    elif unit != expected_unit:
        problem(folder, key, "unit %r, expected %r" % (unit, expected_unit))
    if unit in ("n", "N/S", "Ns", "N*s", "N.s", "N s"):
        problem(folder, key, "force-like unit must be written 'N', 'N/s' or 'N·s'")
    if "group" in e and e["group"] is not None:
        if not isinstance(e["group"], str):
            problem(folder, key, "'group' is not a string")
        elif groups is not None and e["group"] not in groups:
            problem(folder, key, "group %r is not among the document's groups" % e["group"])
    elif groups is not None:
        problem(folder, key, "no group")
    for flag in ("has_net_metric", "has_relative_metric"):
        if flag in e and not isinstance(e[flag], bool):
            problem(folder, key, "'%s' is not a boolean" % flag)
    if "valid_jump_types" in e:
        vjt = e["valid_jump_types"]
        if not isinstance(vjt, list) or not all(isinstance(t, str) for t in vjt):
            problem(folder, key, "'valid_jump_types' is not a list of strings")
    name = e.get("name", "")
    side = side_of(key)
    lat = e.get("laterality")
    if side is not None and side_required:
        if lat != side:
            problem(folder, key, "laterality %r, expected %r" % (lat, side))
        suffix = " - Left" if side == "left" else " - Right"
        if not name.endswith(suffix):
            problem(folder, key, "name %r does not end in %r" % (name, suffix))
    elif lat is not None:
        problem(folder, key, "laterality on a key without a side")
    if is_symmetry_index(key) and " SI" not in name:
        problem(folder, key, "symmetry index name %r lacks ' SI'" % name)


def check_groups(folder, groups, extra_member=None):
    if not isinstance(groups, dict) or not groups:
        problem(folder, "groups", "missing or empty")
        return
    for gk, g in groups.items():
        if not isinstance(g, dict):
            problem(folder, gk, "group entry is not an object")
            continue
        for member in ("name", "description") + ((extra_member,) if extra_member else ()):
            if not isinstance(g.get(member), str) or not g[member].strip():
                problem(folder, gk, "group '%s' missing or empty" % member)


def used_groups(folder, metrics, groups):
    used = {e.get("group") for e in metrics.values()}
    for gk in groups:
        if gk not in used:
            problem(folder, gk, "group holds no metric")


def check_structured(root, folder, keys, unit_of, extra_checks=None, group_extra=None):
    doc = load(root, folder)
    if doc is None:
        return None
    allowed_top = {"groups", "metrics", "translations"}
    for top in doc:
        if top not in allowed_top:
            problem(folder, top, "unexpected top-level member")
    groups = doc.get("groups")
    metrics = doc.get("metrics")
    check_groups(folder, groups, group_extra)
    if not isinstance(metrics, dict):
        problem(folder, "metrics", "missing or not an object")
        return doc
    check_keys(doc, folder, metrics.keys(), keys)
    for key, e in metrics.items():
        if not isinstance(e, dict):
            problem(folder, key, "entry is not an object")
            continue
        check_metric_entry(folder, key, e, groups, unit_of(key))
        if extra_checks:
            extra_checks(key, e)
    used_groups(folder, metrics, groups or {})
    return doc


# --- per document --------------------------------------------------------------------------------


def check_jump_table(root):
    folder = "jump_metric_table"

    def extra(key, e):
        want = [t for t in JUMP_TYPES if key in COMPUTED_BY_TYPE[t]]
        got = e.get("valid_jump_types")
        if got != want:
            problem(folder, key, "valid_jump_types %r, computed for %r" % (got, want))
        if "has_net_metric" in e or "has_relative_metric" in e:
            problem(folder, key, "net/relative flags belong to the isometric table only")

    every_computed = set().union(*COMPUTED_BY_TYPE.values())
    stray = sorted(every_computed - set(K.JUMP_METRIC_KEYS))
    if stray:
        problem(folder, "analysis", "writes keys the table lacks: %s" % stray)
    never = [k for k in K.JUMP_METRIC_KEYS if k not in every_computed]
    if never:
        problem(folder, "analysis", "table keys no jump type computes: %s" % never)
    return check_structured(root, folder, K.JUMP_METRIC_KEYS, jump_unit, extra)


def check_isometric_table(root):
    folder = "isometric_metric_table"
    bases = set(K.ISOMETRIC_DERIVED_BASE_KEYS)

    def extra(key, e):
        flagged = key in bases
        for flag in ("has_net_metric", "has_relative_metric"):
            if bool(e.get(flag, False)) != flagged:
                problem(folder, key, "%s should be %s" % (flag, str(flagged).lower()))
        if flagged and e.get("group") != "force":
            problem(folder, key, "derived bases belong to the 'force' group")
        if "valid_jump_types" in e:
            problem(folder, key, "valid_jump_types belong to the jump table only")

    doc = check_structured(root, folder, K.ISOMETRIC_METRIC_KEYS, isometric_unit, extra)
    if doc is None:
        return None
    groups = doc.get("groups", {})
    for base in K.ISOMETRIC_BASE_GROUPS:
        if base not in groups:
            problem(folder, base, "base group missing")
        elif not isinstance(groups[base].get("explanation"), str):
            problem(folder, base, "base group needs an 'explanation' for its derived groups")
    for gk in groups:
        if re.search(r"_(net|relative|relative_net)$", gk):
            problem(folder, gk, "derived groups are added by the reader, not written")
    tr = doc.get("translations")
    if not isinstance(tr, dict):
        problem(folder, "translations", "missing or not an object")
    else:
        check_keys(doc, folder + " translations", tr.keys(), K.ISOMETRIC_TRANSLATION_DEFAULTS)
        for k, v in tr.items():
            if not isinstance(v, str) or not v.strip():
                problem(folder, k, "translation is not a non-empty string")
    return doc


def check_jump_annotations(root):
    folder = "jump_plot_annotations"
    doc = load(root, folder)
    if doc is None:
        return None
    expected = K.JUMP_ANNOTATION_METRIC_KEYS + K.JUMP_ANNOTATION_KEYS
    check_keys(doc, folder, doc.keys(), expected)
    for key, e in doc.items():
        if not isinstance(e, dict):
            problem(folder, key, "entry is not an object")
            continue
        if key in K.JUMP_ANNOTATION_KEYS:
            for member in ("name", "explanation", "group"):
                if not isinstance(e.get(member), str) or not e[member].strip():
                    problem(folder, key, "'%s' missing or empty" % member)
            if e.get("phase") not in K.ANNOTATION_PHASES:
                problem(folder, key, "phase %r is not a picker phase" % e.get("phase"))
            linked = e.get("linked_metric")
            if linked is not None and linked not in K.JUMP_METRIC_KEYS:
                problem(folder, key, "linked metric %r is not a jump table key" % linked)
            if not isinstance(e.get("redundant_with_phase_bands", False), bool):
                problem(folder, key, "'redundant_with_phase_bands' is not a boolean")
        else:
            check_metric_entry(folder, key, e, None, JUMP_ANNOTATION_METRIC_UNITS.get(key))
    return doc


def check_golf_annotations(root):
    folder = "golf_swing_annotations"
    doc = load(root, folder)
    if doc is None:
        return None
    check_keys(doc, folder, doc.keys(), K.GOLF_ANNOTATION_KEYS)
    for key, e in doc.items():
        check_metric_entry(folder, key, e, None, "s")
    return doc


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    counts = {}
    docs = {
        "jump_metric_table": check_jump_table(root),
        "jump_plot_annotations": check_jump_annotations(root),
        "isometric_metric_table": check_isometric_table(root),
        "golf_metric_table": check_structured(root, "golf_metric_table", K.GOLF_METRIC_KEYS,
                                              golf_unit),
        "golf_swing_annotations": check_golf_annotations(root),
        "cop_metric_table": check_structured(root, "cop_metric_table", K.COP_METRIC_KEYS,
                                             cop_unit),
        "pogo_metric_table": check_structured(root, "pogo_metric_table", K.POGO_METRIC_KEYS,
                                              POGO_UNITS.get),
    }
    for folder, doc in docs.items():
        if doc is None:
            continue
        if "metrics" in doc:
            counts[folder] = "%d metrics, %d groups" % (len(doc["metrics"]), len(doc["groups"]))
            if "translations" in doc:
                counts[folder] += ", %d translations" % len(doc["translations"])
        else:
            counts[folder] = "%d entries" % len(doc)
    for folder, text in counts.items():
        print("%-24s %s" % (folder, text))
    if problems:
        print("\n%d problem(s):" % len(problems))
        for p in problems:
            print("  " + p)
        return 1
    print("all documents check out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
