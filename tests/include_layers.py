"""Checks that each folder of src/ includes only from its own folder and the folders below it.

Bottom up: runtime, support, definition, bridge, shell, shell/gtk, then the start-up at the top of src/.
Generated headers (embedded/) lie below everything that uses them.
"""

import os
import re
import sys

LAYERS = ["embedded", "runtime", "support", "definition", "bridge", "shell", "shell/gtk", ""]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def layer_of(relative_path):
    folder = os.path.dirname(relative_path)
    return LAYERS.index(folder) if folder in LAYERS else None


def main(src):
    problems = []
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, src)
            own = layer_of(relative)
            if own is None:
                problems.append(f"{relative}: not in a known folder")
                continue
            with open(path, encoding="utf-8") as source:
                for included in INCLUDE.findall(source.read()):
                    target = layer_of(included)
                    if target is None or target > own:
                        problems.append(f"{relative} includes {included}")
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
