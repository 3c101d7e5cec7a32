#!/usr/bin/env python3
"""Renders every stage of the main scene as it first appears and lays the pictures out on one
sheet, in play order, six to a row: docs/stages.png.

  tools/stages/contact_sheet.py [--binary build/dev/ropewrap] [--out docs/stages.png]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_sheet import grid, read_png, write_png  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))


def stage_files(main_scene):
    with open(main_scene) as f:
        doc = json.load(f)
    for obj in doc["objects"]:
        for component in obj.get("components", []):
            if component.get("type") == "GameManager":
                return [os.path.join(os.path.dirname(main_scene), entry["template"])
                        for entry in component["_stages"]]
    raise SystemExit("%s: no GameManager with a stage list" % main_scene)


def box_shrink(picture, factor):
    """The average of every factor x factor block: small pictures that keep thin lines."""
    width, height, rows = picture
    out_w, out_h = width // factor, height // factor
    out = []
    area = factor * factor
    for oy in range(out_h):
        sums = [0] * (out_w * 3)
        for y in range(oy * factor, oy * factor + factor):
            row = rows[y]
            for ox in range(out_w):
                base = ox * factor * 3
                for dx in range(factor):
                    p = base + dx * 3
                    q = ox * 3
                    sums[q] += row[p]
                    sums[q + 1] += row[p + 1]
                    sums[q + 2] += row[p + 2]
        out.append(bytearray(v // area for v in sums))
    return out_w, out_h, out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "dev", "ropewrap"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs", "stages.png"))
    parser.add_argument("--scene", default=os.path.join(ROOT, "assets", "main.json"))
    parser.add_argument("--columns", type=int, default=6)
    parser.add_argument("--shrink", type=int, default=3)
    args = parser.parse_args()

    pictures = []
    with tempfile.TemporaryDirectory() as scratch:
        for number, stage in enumerate(stage_files(args.scene), start=1):
            png = os.path.join(scratch, "stage%02d.png" % number)
            run = subprocess.run(
                [args.binary, "--render-stage", stage, "--out", png, "--scene", args.scene,
                 "--data-dir", os.path.join(scratch, "data")],
                capture_output=True, text=True)
            if run.returncode != 0:
                sys.exit("stage %d (%s) did not render:\n%s" % (number, stage, run.stderr))
            pictures.append(box_shrink(read_png(png), args.shrink))
            print("rendered stage %d" % number, flush=True)
    write_png(args.out, *grid(pictures, args.columns))
    print("wrote %s" % os.path.relpath(args.out, ROOT))


if __name__ == "__main__":
    main()
