"""Metric keys of every metric-definition document, in table order.

Each list is the fixed key set of one table or annotation record, in the order in which the
record declares its fields. The checker in this folder compares the English documents with these
lists, and the C++ tests that walk the tables can be compared with them too.
"""

# Jump metric table: 42 stems with left ("fp1_"), right ("fp2_") and symmetry-index variants,
# plus 93 whole-jump keys. The stem "ttpf" pairs with the whole-jump key "time_to_peak_force".
JUMP_METRIC_KEYS = [
    "fp1_net_impulse", "fp2_net_impulse", "net_impulse_symmetry_index",
    "fp1_peak_force", "fp2_peak_force", "peak_force_symmetry_index",
    "fp1_ttpf", "fp2_ttpf", "ttpf_symmetry_index",
    "fp1_avg_rfd", "fp2_avg_rfd", "avg_rfd_symmetry_index",
    "fp1_braking_impulse", "fp2_braking_impulse", "braking_impulse_symmetry_index",
    "fp1_propulsive_impulse", "fp2_propulsive_impulse", "propulsive_impulse_symmetry_index",
    "unweight_duration", "min_unweight_force", "relative_min_unweight_force",
    "braking_duration", "propulsive_duration", "peak_braking_force",
    "avg_braking_force", "min_braking_velocity", "avg_braking_velocity",
    "peak_braking_power", "avg_braking_power", "braking_work",
    "braking_impulse", "avg_eccentric_force", "peak_eccentric_force",
    "min_eccentric_velocity", "avg_eccentric_velocity", "peak_eccentric_power",
    "avg_eccentric_power", "eccentric_work", "eccentric_impulse",
    "fp1_eccentric_impulse", "fp2_eccentric_impulse", "eccentric_impulse_symmetry_index",
    "propulsive_impulse", "jump_momentum", "avg_propulsive_force",
    "peak_propulsive_velocity", "avg_propulsive_velocity", "peak_propulsive_force",
    "peak_propulsive_power", "avg_propulsive_power", "propulsive_work",
    "braking_rfd", "fp1_braking_rfd", "fp2_braking_rfd",
    "braking_rfd_symmetry_index", "decel_rfd", "fp1_decel_rfd",
    "fp2_decel_rfd", "decel_rfd_symmetry_index", "p1_duration",
    "p1_avg_force", "p1_impulse", "p2_duration",
    "p2_avg_force", "p2_impulse", "p1_p2_force_ratio",
    "p1_p2_duration_ratio", "fp1_p1_impulse", "fp2_p1_impulse",
    "p1_impulse_symmetry_index", "fp1_p2_impulse", "fp2_p2_impulse",
    "p2_impulse_symmetry_index", "body_mass", "flight_time",
    "net_impulse", "jump_height_ft", "jump_height_ni",
    "takeoff_velocity", "peak_force", "peak_velocity",
    "peak_power", "relative_peak_power", "relative_peak_force",
    "force_peak_power", "velocity_peak_power", "time_to_peak_power",
    "fp1_time_to_peak_power", "fp2_time_to_peak_power", "time_to_peak_power_symmetry_index",
    "time_to_peak_force", "avg_rfd", "contact_time",
    "rsi", "rsi_modified", "rsi_exponential",
    "peak_landing_force", "relative_peak_landing_force", "fp1_peak_landing_force",
    "fp2_peak_landing_force", "peak_landing_force_symmetry_index", "time_to_peak_landing_force",
    "avg_landing_rfd", "fp1_time_to_peak_landing_force", "fp2_time_to_peak_landing_force",
    "time_to_peak_landing_force_symmetry_index", "fp1_avg_landing_rfd", "fp2_avg_landing_rfd",
    "avg_landing_rfd_symmetry_index", "landing_rfd_0_20ms", "landing_rfd_0_40ms",
    "landing_rfd_0_60ms", "landing_rfd_0_80ms", "fp1_landing_rfd_0_20ms",
    "fp2_landing_rfd_0_20ms", "landing_rfd_0_20ms_symmetry_index", "fp1_landing_rfd_0_40ms",
    "fp2_landing_rfd_0_40ms", "landing_rfd_0_40ms_symmetry_index", "fp1_landing_rfd_0_60ms",
    "fp2_landing_rfd_0_60ms", "landing_rfd_0_60ms_symmetry_index", "fp1_landing_rfd_0_80ms",
    "fp2_landing_rfd_0_80ms", "landing_rfd_0_80ms_symmetry_index", "displacement_depth",
    "force_at_min_displacement", "relative_force_at_min_displacement", "time_to_takeoff",
    "propulsive_start_time", "fp1_peak_braking_force", "fp2_peak_braking_force",
    "peak_braking_force_symmetry_index", "fp1_avg_braking_force", "fp2_avg_braking_force",
    "avg_braking_force_symmetry_index", "time_to_peak_braking_force", "fp1_time_to_peak_braking_force",
    "fp2_time_to_peak_braking_force", "time_to_peak_braking_force_symmetry_index", "fp1_peak_braking_power",
    "fp2_peak_braking_power", "peak_braking_power_symmetry_index", "fp1_avg_braking_power",
    "fp2_avg_braking_power", "avg_braking_power_symmetry_index", "time_to_peak_braking_power",
    "fp1_time_to_peak_braking_power", "fp2_time_to_peak_braking_power", "time_to_peak_braking_power_symmetry_index",
    "fp1_braking_work", "fp2_braking_work", "braking_work_symmetry_index",
    "fp1_peak_eccentric_force", "fp2_peak_eccentric_force", "peak_eccentric_force_symmetry_index",
    "fp1_avg_eccentric_force", "fp2_avg_eccentric_force", "avg_eccentric_force_symmetry_index",
    "time_to_peak_eccentric_force", "fp1_time_to_peak_eccentric_force", "fp2_time_to_peak_eccentric_force",
    "time_to_peak_eccentric_force_symmetry_index", "fp1_peak_eccentric_power", "fp2_peak_eccentric_power",
    "peak_eccentric_power_symmetry_index", "fp1_avg_eccentric_power", "fp2_avg_eccentric_power",
    "avg_eccentric_power_symmetry_index", "time_to_peak_eccentric_power", "fp1_time_to_peak_eccentric_power",
    "fp2_time_to_peak_eccentric_power", "time_to_peak_eccentric_power_symmetry_index", "fp1_eccentric_work",
    "fp2_eccentric_work", "eccentric_work_symmetry_index", "eccentric_rfd",
    "fp1_eccentric_rfd", "fp2_eccentric_rfd", "eccentric_rfd_symmetry_index",
    "fp1_peak_propulsive_force", "fp2_peak_propulsive_force", "peak_propulsive_force_symmetry_index",
    "fp1_avg_propulsive_force", "fp2_avg_propulsive_force", "avg_propulsive_force_symmetry_index",
    "time_to_peak_propulsive_force", "fp1_time_to_peak_propulsive_force", "fp2_time_to_peak_propulsive_force",
    "time_to_peak_propulsive_force_symmetry_index", "propulsive_rfd", "fp1_propulsive_rfd",
    "fp2_propulsive_rfd", "propulsive_rfd_symmetry_index", "fp1_peak_propulsive_power",
    "fp2_peak_propulsive_power", "peak_propulsive_power_symmetry_index", "fp1_avg_propulsive_power",
    "fp2_avg_propulsive_power", "avg_propulsive_power_symmetry_index", "time_to_peak_propulsive_power",
    "fp1_time_to_peak_propulsive_power", "fp2_time_to_peak_propulsive_power", "time_to_peak_propulsive_power_symmetry_index",
    "fp1_propulsive_work", "fp2_propulsive_work", "propulsive_work_symmetry_index",
    "p1_peak_force", "p1_peak_velocity", "p1_avg_velocity",
    "p1_peak_power", "p1_avg_power", "p2_peak_force",
    "p2_peak_velocity", "p2_avg_velocity", "p2_peak_power",
    "p2_avg_power", "p1_p2_velocity_ratio", "p1_p2_power_ratio",
]

# The 27 event annotations of a jump plot, in declaration order.
JUMP_ANNOTATION_KEYS = [
    "jump_start_time", "jump_threshold_time", "landing_peak_force_time",
    "landing_time", "peak_force_time", "takeoff_time",
    "drop_landing_time", "braking_end_time", "unweight_end_time",
    "time_at_min_displacement", "min_unweight_force_time", "eccentric_peak_velocity_time",
    "peak_velocity_time", "peak_power_time", "peak_eccentric_force_time",
    "peak_propulsive_force_time", "peak_braking_force_time", "peak_braking_power_time",
    "peak_propulsive_power_time", "peak_eccentric_power_time", "propulsive_mid_time",
    "p1_peak_force_time", "p1_peak_velocity_time", "p1_peak_power_time",
    "p2_peak_force_time", "p2_peak_velocity_time", "p2_peak_power_time",
]

# The nine metrics of a jump plot's annotation record: seven numeric metadata metrics, then the
# two text metrics. Every other non-event key of the annotation document is reported as unknown.
JUMP_ANNOTATION_METRIC_KEYS = [
    "body_mass", "body_weight", "body_weight_sd",
    "flight_threshold", "initiation_threshold", "countermovement_depth_percent",
    "sj_threshold_used", "leg_stance", "jump_type",
]

# Isometric metric table: 73 stored keys. 23 end in "_torque" (never computed, never listed),
# 7 end in "_symmetry_index".
ISOMETRIC_METRIC_KEYS = [
    "system_weight", "dt_onset", "dt_onset_to_peak_force",
    "dt_onset_to_force_end_of_rise", "dt_onset_to_peak_rfd", "force_onset",
    "force_onset_torque", "force_end_of_rise", "force_end_of_rise_torque",
    "force_peak", "force_peak_torque", "force_peak_left",
    "force_peak_left_torque", "force_peak_right", "force_peak_right_torque",
    "force_peak_symmetry_index", "force_at_max_rfd", "force_at_max_rfd_torque",
    "force_at_max_rfd_left", "force_at_max_rfd_left_torque", "force_at_max_rfd_right",
    "force_at_max_rfd_right_torque", "force_at_max_rfd_symmetry_index", "force_50ms",
    "force_50ms_torque", "force_100ms", "force_100ms_torque",
    "force_150ms", "force_150ms_torque", "force_200ms",
    "force_200ms_torque", "force_250ms", "force_250ms_torque",
    "force_50ms_left", "force_50ms_left_torque", "force_50ms_right",
    "force_50ms_right_torque", "force_50ms_symmetry_index", "force_100ms_left",
    "force_100ms_left_torque", "force_100ms_right", "force_100ms_right_torque",
    "force_100ms_symmetry_index", "force_150ms_left", "force_150ms_left_torque",
    "force_150ms_right", "force_150ms_right_torque", "force_150ms_symmetry_index",
    "force_200ms_left", "force_200ms_left_torque", "force_200ms_right",
    "force_200ms_right_torque", "force_200ms_symmetry_index", "force_250ms_left",
    "force_250ms_left_torque", "force_250ms_right", "force_250ms_right_torque",
    "force_250ms_symmetry_index", "rfd_max", "rfd_50ms",
    "rfd_100ms", "rfd_150ms", "rfd_200ms",
    "rfd_250ms", "impulse_rfd_max", "impulse_rfd",
    "impulse_50ms", "impulse_100ms", "impulse_150ms",
    "impulse_200ms", "impulse_250ms", "steadiness_rsme_force",
    "steadiness_rsme_rfd",
]

# The 23 isometric keys that have net, relative and relative-net variants (69 derived metrics).
ISOMETRIC_DERIVED_BASE_KEYS = [
    "force_onset", "force_end_of_rise", "force_peak",
    "force_peak_left", "force_peak_right", "force_at_max_rfd",
    "force_at_max_rfd_left", "force_at_max_rfd_right", "force_50ms",
    "force_100ms", "force_150ms", "force_200ms",
    "force_250ms", "force_50ms_left", "force_50ms_right",
    "force_100ms_left", "force_100ms_right", "force_150ms_left",
    "force_150ms_right", "force_200ms_left", "force_200ms_right",
    "force_250ms_left", "force_250ms_right",
]

# Phrases of the isometric document's "translations" member, with the text used when absent.
ISOMETRIC_TRANSLATION_DEFAULTS = {
    "net_prefix": "Net",
    "net_suffix": "(Net)",
    "relative_prefix": "Rel.",
    "relative_prefix_long": "Relative",
    "relative_suffix": "as a percentage of body weight",
    "bodyweight_subtracted": "(bodyweight subtracted)",
    "bodyweight_adjusted": "(bodyweight adjusted)",
    "normalized_to_bodyweight": "(normalized to bodyweight)",
}

# Groups the isometric reader derives net and relative groups from.
ISOMETRIC_BASE_GROUPS = ["force", "rfd"]

# Golf swing metric table, in declaration (and workbook) order.
GOLF_METRIC_KEYS = [
    "backswing_weight_left", "backswing_weight_right", "impact_weight_left",
    "impact_weight_right", "peak_weight_shift", "transition_time",
    "backswing_duration", "downswing_duration", "total_swing_time",
    "tempo_ratio", "peak_impact_force", "average_swing_force",
    "force_rate_of_development", "peak_torque", "peak_torque_timing",
    "peak_torque_rate_of_development", "torque_rtd_100ms", "torque_rtd_200ms",
    "cop_backswing_x", "cop_backswing_y", "cop_transition_x",
    "cop_transition_y", "cop_impact_x", "cop_impact_y",
    "cop_path_length", "cop_sway_area", "cop_peak_velocity",
    "cop_lateral_sway_range", "cop_anteroposterior_sway_range", "cop_shift_magnitude",
]

# The five golf swing events.
GOLF_ANNOTATION_KEYS = [
    "swing_start_time", "backswing_peak_time", "transition_time",
    "impact_time", "swing_end_time",
]

# Balance (centre-of-pressure) metric table.
COP_METRIC_KEYS = [
    "left_mean_velocity", "right_mean_velocity", "mean_velocity_symmetry_index",
    "left_total_excursion", "right_total_excursion", "total_excursion_symmetry_index",
    "left_area_of_cop_ellipse", "right_area_of_cop_ellipse", "area_of_cop_ellipse_symmetry_index",
    "mean_velocity", "total_excursion", "area_of_cop_ellipse",
]

# Pogo averages and single pogo hop tables share these eleven keys.
POGO_METRIC_KEYS = [
    "jump_height", "rsi", "modified_rsi",
    "power", "power_per_bodyweight", "bodyweight",
    "contact_time", "flight_time", "fp1_contribution",
    "fp2_contribution", "peak_force",
]

# Phase texts the event annotations picker groups events by.
ANNOTATION_PHASES = [
    "jump", "unweighting", "eccentric", "braking", "propulsive", "flight", "landing",
]

# Asset folders of the seven documents; the English file is <folder>/<folder>_en.json.
ASSET_ROOT = "assets/packages/vigrant_cloud_models/assets"
DOCUMENT_FOLDERS = [
    "jump_metric_table", "jump_plot_annotations", "isometric_metric_table",
    "golf_metric_table", "golf_swing_annotations", "cop_metric_table",
    "pogo_metric_table",
]
