#!/usr/bin/env python3
"""Screenshots of the main window in each of the four styles, taken on a virtual X
server (Xvfb) with ImageMagick's `import`, into docs/screenshots/.

Usage: tools/screenshots/main_window.py [path/to/pelmo]
Needs xvfb-run, xwininfo (x11-utils) and imagemagick; the program's folder gets a fresh db/ per style.
"""

import os
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
STYLES = ["Titanium", "Blue", "BoilerRoom", "Valentine"]
SETTINGS = {
    "taobaoid": "小店shop1",
    "phonenumber": "13800000000",
    "smsplatform": "0",
    "enabledogonstart": "1",
}


def prepare(folder, binary, style_index):
    if os.path.exists(folder):
        shutil.rmtree(folder)
    os.makedirs(os.path.join(folder, "db"))
    shutil.copy(binary, os.path.join(folder, "pelmo"))
    os.symlink(os.path.join(ROOT, "skins", "Skins"), os.path.join(folder, "Skins"))
    db = sqlite3.connect(os.path.join(folder, "db", "config.db"))
    db.execute("CREATE TABLE config (entryName TEXT, propertyType TEXT COLLATE NOCASE, "
               "propertyName TEXT COLLATE NOCASE, propertyValue TEXT)")
    rows = [("global", "taobao", k, v) for k, v in SETTINGS.items()]
    rows.append(("global", "global", "newstyle2", str(style_index)))
    db.executemany("INSERT INTO config VALUES (?, ?, ?, ?)", rows)
    db.commit()
    db.close()


def main_window_geometry(listing):
    """WxH+X+Y of the program's main window (8200 x 7000 twips) in an
    `xwininfo -root -children` listing."""
    with open(listing) as f:
        for line in f:
            m = re.search(r'\("pelmo" "pelmo"\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', line)
            if m:
                w, h, x, y = map(int, m.groups())
                if h and abs(w * 7000 - h * 8200) <= 8200:
                    return "%dx%d+%d+%d" % (w, h, x, y)
    raise RuntimeError("no main window in " + listing)


SHOT = r"""
set -e
"$1/pelmo" --simulate --sim-chats 3 &
pid=$!
sleep 3
import -window root "$2"
xwininfo -root -children > "$2.windows"
kill $pid
wait $pid || true
"""


def main():
    binary = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "dev", "src",
                                                                  "app", "pelmo")
    out = os.path.join(ROOT, "docs", "screenshots")
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="pelmo-shots-")
    try:
        for index, style in enumerate(STYLES):
            folder = os.path.join(work, style)
            prepare(folder, binary, index)
            raw = os.path.join(work, style + "-screen.png")
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 2600x1100x24", "bash", "-c", SHOT,
                            "shot", folder, raw], check=True)
            target = os.path.join(out, "main-%s.png" % style.lower())
            geometry = main_window_geometry(raw + ".windows")
            subprocess.run(["convert", raw, "-crop", geometry, "+repage", target], check=True)
            print("wrote", target)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
