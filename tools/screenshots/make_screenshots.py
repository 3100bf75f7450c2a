#!/usr/bin/env python3
"""Makes the README's pictures from the real program.

    python3 tools/screenshots/make_screenshots.py build/tunewright docs/screenshots

The program runs in a private tmux server at 80x25 on a copy of the demo drive
(examples/drive-c). At each screen the pane is captured with its colours
(capture-pane -p -N -e, read through the end-to-end harness), written as an
HTML page in the console's sixteen colours, and photographed by headless
Chromium:

    main-menu.png      the main menu
    song-list.png      the song list with the demo playlist loaded
    edit-submenu.png   the sub-menu of Edit for song 3

Chromium comes from Debian's package; run as root, the script installs it when
it is missing, otherwise it names the apt-get command.
"""

import html
import os
import shutil
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

from harness import Session  # noqa: E402

# The console's palette, by DOS colour number.
PALETTE = [
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff",
]

# Debian has no code page 437 font that a web page can use (its DOS fonts are
# X11 bitmap fonts in DOS encodings), so the pictures use a monospace font
# that has the frame, block and arrow characters.
FONT_PACKAGE = "fonts-dejavu-core"
FONT_FAMILY = "'DejaVu Sans Mono', monospace"

# One character cell in CSS pixels. The font size makes the font's ascent and
# descent fill the cell's height, so that vertical frame lines join.
CELL_W, CELL_H, FONT_PX = 12, 24, 20.6
# Pixels per CSS pixel: twice as many keep the one-pixel frame lines visible
# when a browser shows the picture smaller.
SCALE = 2


def ensure_packages():
    chromium = shutil.which("chromium")
    font_ok = subprocess.run(["dpkg-query", "-W", "-f=${Status}", FONT_PACKAGE],
                             capture_output=True, text=True).stdout.endswith("installed")
    if chromium and font_ok:
        return chromium
    wanted = [p for p, ok in (("chromium", chromium), (FONT_PACKAGE, font_ok)) if not ok]
    if os.geteuid() != 0:
        sys.exit("Chromium is needed for the screenshots. Install it with:\n"
                 f"  sudo apt-get install {' '.join(wanted)}")
    print(f"Installing {' '.join(wanted)}")
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(["apt-get", "install", "-y", "-qq", *wanted], check=True, env=env)
    return shutil.which("chromium")


def cell_colours(cell):
    fg = cell.fg if isinstance(cell.fg, int) else 7
    bg = cell.bg if isinstance(cell.bg, int) else 0
    if cell.bold and fg < 8:  # an 8-colour terminal's way of showing bright colours
        fg += 8
    return fg, bg


def page(screen):
    """The captured screen as an HTML page of 80x25 fixed cells."""
    rows = []
    for r in range(1, screen.height + 1):
        spans = []
        for c in range(1, 81):
            cell = screen.cell(r, c)
            fg, bg = cell_colours(cell)
            spans.append(f'<i style="color:{PALETTE[fg]};background:{PALETTE[bg]}">'
                         f'{html.escape(cell.ch)}</i>')
        rows.append("<div>" + "".join(spans) + "</div>")
    return f"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><style>
html, body {{ margin: 0; padding: 0; background: #000; overflow: hidden; }}
div {{ height: {CELL_H}px; white-space: pre; }}
i {{ display: inline-block; width: {CELL_W}px; height: {CELL_H}px; line-height: {CELL_H}px;
     font: normal {FONT_PX}px {FONT_FAMILY}; text-align: center; vertical-align: top;
     overflow: visible; }}
</style></head><body>
{chr(10).join(rows)}
</body></html>
"""


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def photograph(chromium, html_path, png_path, width, height):
    profile = tempfile.mkdtemp(prefix="tw-shot-profile-")
    try:
        args = [chromium, "--headless", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", f"--user-data-dir={profile}",
                "--hide-scrollbars", f"--force-device-scale-factor={SCALE}",
                f"--window-size={width},{height}", f"--screenshot={png_path}",
                "file://" + html_path]
        if os.geteuid() == 0:  # Chromium's sandbox refuses to run as root
            args.insert(1, "--no-sandbox")
        r = subprocess.run(args, capture_output=True, text=True, timeout=120)
        if r.returncode != 0 or not os.path.exists(png_path):
            sys.exit(f"chromium failed ({r.returncode}):\n{r.stderr}")
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    if png_size(png_path) != (width * SCALE, height * SCALE):
        sys.exit(f"{png_path}: expected {width * SCALE}x{height * SCALE}, "
                 f"got {png_size(png_path)}")


def capture_screens(binary):
    """The three screens, as harness Screens, keyed by picture name."""
    shots = {}
    with Session(binary, args=["--sound", "off"], start=False) as s:
        shutil.copytree(os.path.join(REPO, "examples", "drive-c"), s.tmp, dirs_exist_ok=True)
        s.start()
        s.wait_for_text("To proceed with the editorial, press any key")
        s.send(" ")
        s.wait_for_text("Main Menu:")
        shots["main-menu"] = s.wait_settled()
        s.send("e")
        s.wait_for_text("Edit Menu")
        s.send("a")
        s.wait_for_text("eturn to the edit menu")
        shots["song-list"] = s.wait_settled()
        s.send("e")
        s.wait_for_text("Please type in the number of the song to edit:")
        s.send("3")
        s.send_keys("Enter")
        s.wait_for_text("Current Filename:")
        shots["edit-submenu"] = s.wait_settled()
    return shots


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} /path/to/tunewright OUTPUT_DIR")
    binary, out_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    chromium = ensure_packages()
    shots = capture_screens(binary)
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="tw-shot-")
    try:
        for name, screen in shots.items():
            html_path = os.path.join(work, name + ".html")
            with open(html_path, "w", encoding="utf-8") as f:
                f.write(page(screen))
            png_path = os.path.join(out_dir, name + ".png")
            photograph(chromium, html_path, png_path, 80 * CELL_W, screen.height * CELL_H)
            print(png_path)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
