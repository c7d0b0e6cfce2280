"""Fails when a source file includes a header of a higher layer, when an algorithm or device
file includes Qt, or when a header of src/ belongs to no layer.
Usage: check_layers.py SRC_DIR LAYERS_FILE (lines "layer path", written by CMake)."""
import os
import re
import sys

src, layers_file = sys.argv[1:3]
rank = {"algo": 0, "store": 1, "devices": 2, "gui": 3}
layer_of = {}
with open(layers_file) as f:
    for line in f:
        layer, path = line.split(maxsplit=1)
        layer_of[os.path.realpath(path.strip())] = layer

include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
problems = []
for path, layer in sorted(layer_of.items()):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = include.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = f"{os.path.relpath(path, src)}:{number}"
            if kind == "<" and re.match(r"Q[A-Za-z]", name) and layer in ("algo", "devices"):
                problems.append(f"{where}: {layer} file includes Qt header <{name}>")
            if kind == '"':
                target = os.path.realpath(os.path.join(src, name))
                if not os.path.exists(target):
                    continue  # a header beside the file or generated
                other = layer_of.get(target)
                if other is None:
                    problems.append(f"{where}: {name} belongs to no layer target")
                elif rank[other] > rank[layer]:
                    problems.append(f"{where}: {layer} file includes {other} header {name}")

for root, _, files in os.walk(src):
    for name in files:
        path = os.path.realpath(os.path.join(root, name))
        if name.endswith((".h", ".cpp")) and path not in layer_of and "/install/" not in path:
            problems.append(f"{os.path.relpath(path, src)}: belongs to no layer target")

print("\n".join(problems) if problems else "layers ok")
sys.exit(1 if problems else 0)
