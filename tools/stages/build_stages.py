#!/usr/bin/env python3
"""Writes the game's stages: assets/stages/stageNN.json and stageNN.solution for every layout
below, in order. The files are the product; this script is how their shared parts stay alike.
Run it after changing a layout or the kit, then `ropewrap --check-stages`.

  tools/stages/build_stages.py            # every stage
  tools/stages/build_stages.py 4 7        # only stages 4 and 7
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import json  # noqa: E402
import stage_kit  # noqa: E402
from stage_kit import Stage, dump  # noqa: E402
import layouts  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "stages")


def panels_from_test_stage():
    """The result panels as the test stage carries them, for every stage to copy."""
    with open(os.path.join(OUT, "test_stage.json")) as f:
        root = json.load(f)["objects"][0]
    panels = [c for c in root["children"] if c["name"] in ("SuccessPanel", "FailPanel")]
    text = json.dumps(panels)

    def copy(stage):
        return json.loads(text.replace('"' + root["name"] + "/", '"' + stage.root + "/"))
    return copy


def stage_manager_refs(stage):
    refs = {"_successUIController": stage.path("SuccessPanel"),
            "_failUIController": stage.path("FailPanel"),
            "_hintController": stage.ingame("Hint")}
    if stage.bubble:
        refs["_fukidashiController"] = stage.ingame("Bubble")
    return refs


def main(argv):
    stage_kit.FEATURES["panels"] = panels_from_test_stage()
    stage_kit.FEATURES["stage_manager_extra"] = stage_manager_refs
    wanted = {int(a) for a in argv[1:]}
    for number, layout in enumerate(layouts.LAYOUTS, start=1):
        if wanted and number not in wanted:
            continue
        stage = Stage(number, layout.__doc__.strip().splitlines()[0] if layout.__doc__ else "")
        layout(stage)
        doc = stage.build()
        base = os.path.join(OUT, "stage%02d" % number)
        with open(base + ".json", "w") as f:
            f.write(dump(doc))
        with open(base + ".solution", "w") as f:
            f.write(stage.solution_text())
        print("wrote %s.json and .solution" % os.path.relpath(base, ROOT))


if __name__ == "__main__":
    main(sys.argv)
