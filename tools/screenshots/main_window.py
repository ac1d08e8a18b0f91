#!/usr/bin/env python3
"""Screenshots of the main window in each of the four styles, taken on a virtual X
server (Xvfb) with ImageMagick's `import`, into docs/screenshots/.

Usage: tools/screenshots/main_window.py [path/to/pelmo]
Needs xvfb-run and imagemagick; the program's folder gets a fresh db/ per style.
"""

import os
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
    "phonenumber": "13800138000",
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


SHOT = r"""
set -e
"$1/pelmo" --simulate --sim-chats 3 &
pid=$!
sleep 5
import -window root "$2"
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
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", "bash", "-c", SHOT,
                            "shot", folder, raw], check=True)
            # The root window is black around the program's window: trim it away.
            target = os.path.join(out, "main-%s.png" % style.lower())
            subprocess.run(["convert", raw, "-trim", "+repage", target], check=True)
            print("wrote", target)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
