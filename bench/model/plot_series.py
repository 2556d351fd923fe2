#!/usr/bin/env python3
"""Plots the size series of the model benchmark as an SVG picture (no packages needed).

    build/bin/zmx_model_bench --series=series.csv
    bench/model/plot_series.py series.csv docs/model_series.svg

Two panels share the x axis, the size of the file loaded: the median load time and the
peak memory of each way of loading, one line each. A straight line through the origin is
a load that grows linearly with the file.
"""
import csv
import sys

COLOURS = {
    "text": "#1f77b4",
    "text_no_side_files": "#17becf",
    "binary": "#2ca02c",
    "assimp": "#d62728",
}
LABELS = {
    "text": "ASE text, with its three side files",
    "text_no_side_files": "ASE text, side files blocked",
    "binary": "binary model file",
    "assimp": "assimp import",
}
W, H = 860, 380  # one panel
M = {"left": 70, "right": 20, "top": 40, "bottom": 50}


def nice_ceiling(v):
    """The smallest 1, 2 or 5 times a power of ten at or above v."""
    p = 1.0
    while p * 10 <= v:
        p *= 10
    while p > v and p > 1e-9:
        p /= 10
    for f in (1, 2, 5, 10):
        if f * p >= v:
            return f * p
    return 10 * p


def panel(rows, key, title, unit, top):
    out = []
    pw, ph = W - M["left"] - M["right"], H - M["top"] - M["bottom"]
    xmax = nice_ceiling(max(r["mb"] for r in rows))
    ymax = nice_ceiling(max(r[key] for r in rows))

    def x(v):
        return M["left"] + pw * v / xmax

    def y(v):
        return top + M["top"] + ph * (1 - v / ymax)

    out.append(f'<text x="{W / 2}" y="{top + 24}" text-anchor="middle" font-size="16">{title}</text>')
    out.append(
        f'<rect x="{M["left"]}" y="{top + M["top"]}" width="{pw}" height="{ph}" '
        'fill="none" stroke="#888"/>'
    )
    for i in range(6):
        gx, gy = xmax * i / 5, ymax * i / 5
        out.append(f'<line x1="{x(gx)}" y1="{top + M["top"] + ph}" x2="{x(gx)}" '
                   f'y2="{top + M["top"] + ph + 5}" stroke="#888"/>')
        out.append(f'<text x="{x(gx)}" y="{top + M["top"] + ph + 20}" text-anchor="middle" '
                   f'font-size="12">{gx:g}</text>')
        out.append(f'<line x1="{M["left"]}" y1="{y(gy)}" x2="{M["left"] + pw}" y2="{y(gy)}" '
                   'stroke="#ddd"/>')
        out.append(f'<text x="{M["left"] - 8}" y="{y(gy) + 4}" text-anchor="end" '
                   f'font-size="12">{gy:g}</text>')
    out.append(f'<text x="{M["left"] + pw / 2}" y="{top + H - 8}" text-anchor="middle" '
               'font-size="13">file size (MB)</text>')
    out.append(f'<text x="16" y="{top + M["top"] + ph / 2}" font-size="13" '
               f'transform="rotate(-90 16 {top + M["top"] + ph / 2})" '
               f'text-anchor="middle">{unit}</text>')
    for n, kind in enumerate(k for k in COLOURS if any(r["kind"] == k for r in rows)):
        pts = sorted((r["mb"], r[key]) for r in rows if r["kind"] == kind)
        c = COLOURS[kind]
        path = " ".join(f"{x(a):.1f},{y(b):.1f}" for a, b in pts)
        out.append(f'<polyline points="{path}" fill="none" stroke="{c}" stroke-width="2"/>')
        for a, b in pts:
            out.append(f'<circle cx="{x(a):.1f}" cy="{y(b):.1f}" r="3.5" fill="{c}"/>')
        ly = top + M["top"] + 18 + 18 * n
        out.append(f'<line x1="{M["left"] + 14}" y1="{ly - 4}" x2="{M["left"] + 40}" '
                   f'y2="{ly - 4}" stroke="{c}" stroke-width="2"/>')
        out.append(f'<text x="{M["left"] + 46}" y="{ly}" font-size="12">{LABELS[kind]}</text>')
    return out


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: plot_series.py <series.csv> <out.svg>")
    with open(sys.argv[1], newline="") as f:
        rows = [
            {"kind": r["kind"], "mb": int(r["bytes"]) / 1e6, "ms": float(r["ms"]),
             "peak": float(r["peak_mb"])}
            for r in csv.DictReader(f)
        ]
    if not rows:
        sys.exit("plot_series.py: no rows in " + sys.argv[1])
    svg = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{2 * H}" '
           'font-family="sans-serif">', f'<rect width="{W}" height="{2 * H}" fill="white"/>']
    svg += panel(rows, "ms", "Load time against file size", "median load time (ms)", 0)
    svg += panel(rows, "peak", "Peak memory against file size", "peak memory (MiB)", H)
    svg.append("</svg>")
    with open(sys.argv[2], "w") as f:
        f.write("\n".join(svg) + "\n")


if __name__ == "__main__":
    main()
