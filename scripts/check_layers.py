#!/usr/bin/env python3
"""Each folder of src/ includes only its own headers and those of the libraries its
CMakeLists.txt links (directly): the layers are checked here, not left to the linker.
Inside a library, a room (sub-folder) may be kept from including others: the window's
search pages get what they need handed to them and never include the windows.
Usage: check_layers.py SOURCE_DIR"""
import os
import re
import sys

src = os.path.join(sys.argv[1], "src")
# room -> rooms of the same library it must not include
ROOMS_KEPT_APART = {"app/pages": ("app/windows", "app/links")}
failures = []
for module in sorted(os.listdir(src)):
    folder = os.path.join(src, module)
    cmake = os.path.join(folder, "CMakeLists.txt")
    if not os.path.isfile(cmake):
        continue
    text = re.sub(r"#.*", "", open(cmake, encoding="utf-8").read())
    allowed = {module} | set(re.findall(r"\bzelmora_(\w+)", text))
    # A library's rooms (sub-folders) share its CMakeLists.txt and so its links.
    paths = sorted(os.path.join(d, n) for d, _, names in os.walk(folder) for n in names)
    for path in paths:
        if not path.endswith((".cpp", ".h")):
            continue
        name = os.path.relpath(path, folder)
        room = f"{module}/{os.path.dirname(name)}"
        for number, line in enumerate(open(path, encoding="utf-8"), 1):
            m = re.match(r'\s*#\s*include\s+"(\w+)/', line)
            if m and m.group(1) not in allowed:
                failures.append(f"src/{module}/{name}:{number}: includes {m.group(1)}/, "
                                f"which src/{module}/CMakeLists.txt does not link")
            for apart in ROOMS_KEPT_APART.get(room, ()):
                if re.match(rf'\s*#\s*include\s+"{apart}/', line):
                    failures.append(f"src/{module}/{name}:{number}: includes {apart}/, "
                                    f"which src/{room}/ is kept apart from")
for f in failures:
    print(f)
print(f"{len(failures)} include(s) across layers" if failures else "layers: every include is linked")
sys.exit(1 if failures else 0)
