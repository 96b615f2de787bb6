#!/usr/bin/env python3
"""Reference outputs of the balance filter, computed once with SciPy.

The C++ tests compare against the stored output (butterworth_reference.json), so they do
not need SciPy. Run with Debian's python3-scipy to regenerate:

    /usr/bin/python3 tests/analysis/balance/make_reference.py

For each case it stores the input series, the transfer function that
scipy.signal.butter(3, 13, fs=fs) designs, one forward pass of scipy.signal.lfilter from
a cleared state, and the zero-phase output: the series extended at both ends by point
reflection (ten periods of the order-scaled cut-off, at most the series' length), a
warm-up of at most 50 copies of the first value before each pass, forward then backward.
"""

import json
import math
import os

import scipy
from scipy.signal import butter, lfilter

ORDER = 3
CUTOFF = 13.0


def half_away(value):
    return math.floor(value + 0.5) if value >= 0 else -math.floor(-value + 0.5)


def zero_phase(x, b, a, fs):
    n = len(x)
    if n < 3:
        return list(x)
    p = min(half_away(ORDER * 10 / (CUTOFF / (fs / 2))), n)
    front = [2 * x[0] - x[i] if i < n else x[0] for i in range(p, 0, -1)]
    back = [2 * x[n - 1] - x[n - 1 - i] if i <= n - 1 else x[n - 1] for i in range(1, p + 1)]
    extended = front + list(x) + back
    warm_up = min(p, 50)
    once = list(lfilter(b, a, [extended[0]] * warm_up + extended)[warm_up:])
    twice = list(lfilter(b, a, [once[-1]] * warm_up + once[::-1])[warm_up:])[::-1]
    return twice[p:p + n]


def sway(n, fs, seed):
    """A centre-of-pressure-like path in mm: slow sway, tremor, a shift and some noise."""
    state = seed
    values = []
    for i in range(n):
        t = i / fs
        state = (1103515245 * state + 12345) % 2**31
        noise = (state / 2**31 - 0.5) * 2.0
        shift = 5.0 if i >= n // 2 else 0.0
        values.append(175.0 + 12.0 * math.sin(2 * math.pi * 0.7 * t)
                      + 4.0 * math.sin(2 * math.pi * 9.0 * t + 0.3)
                      + 3.0 * math.sin(2 * math.pi * 31.0 * t) + shift + noise)
    return values


def case(name, fs, n, seed):
    b, a = butter(ORDER, CUTOFF, fs=fs)
    x = sway(n, fs, seed)
    return {
        "name": name,
        "sample_rate": fs,
        "b": [float(v) for v in b],
        "a": [float(v) for v in a],
        "input": x,
        "single_pass": [float(v) for v in lfilter(b, a, x)],
        "zero_phase": [float(v) for v in zero_phase(x, b, a, fs)],
    }


def main():
    cases = [
        case("100 Hz, longer than the extension", 100.0, 600, 1),
        case("120 Hz", 120.0, 500, 2),
        case("960 Hz", 960.0, 2000, 3),
        case("988.4 Hz", 988.4, 1500, 4),
        case("960 Hz, shorter than the extension", 960.0, 80, 5),
        case("100 Hz, three samples", 100.0, 3, 6),
    ]
    document = {"generator": "scipy " + scipy.__version__, "order": ORDER,
                "cutoff_frequency": CUTOFF, "cases": cases}
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "butterworth_reference.json")
    with open(path, "w") as out:
        json.dump(document, out, separators=(",", ":"))
        out.write("\n")


if __name__ == "__main__":
    main()
