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

The characters are drawn in GNU Unifont (Debian's fonts-unifont), which has
a picture for each of the 256 characters of code page 437, and in DejaVu Sans
Mono when Unifont cannot be had; the script says which font it used.
Chromium and the font come from Debian's packages; run as root, the script
installs them when they are missing, otherwise it names the apt-get command.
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

# One character cell in CSS pixels.
CELL_W, CELL_H = 12, 24

# The fonts to draw in, best first: the Debian package, the CSS family, and
# the size at which the font's ascent and descent fill the cell's height, so
# that vertical frame lines join. Unifont's 8x16 glyphs, at one and a half
# times their size, fill the cell exactly.
FONTS = [
    ("fonts-unifont", "Unifont", 24),
    ("fonts-dejavu-core", "DejaVu Sans Mono", 20.6),
]
# Pixels per CSS pixel: twice as many keep the one-pixel frame lines visible
# when a browser shows the picture smaller.
SCALE = 2


def installed(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Status}", package],
                          capture_output=True, text=True).stdout.endswith("installed")


def available(package):
    r = subprocess.run(["apt-cache", "policy", package], capture_output=True, text=True)
    return "Candidate:" in r.stdout and "Candidate: (none)" not in r.stdout


def ensure_packages():
    """Chromium's path and the font to draw in, one of FONTS."""
    font = next((f for f in FONTS if installed(f[0])), None)
    chromium = shutil.which("chromium")
    if chromium and font == FONTS[0]:
        return chromium, font
    if os.geteuid() != 0:
        if chromium and font:
            return chromium, font
        sys.exit("Chromium and a font are needed for the screenshots. Install them with:\n"
                 f"  sudo apt-get install chromium {FONTS[0][0]}")
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    apt = ["apt-get", "-o", "DPkg::Lock::Timeout=600"]
    subprocess.run([*apt, "update", "-qq"], check=True, env=env)
    font = next(f for f in FONTS if installed(f[0]) or available(f[0]))
    wanted = [p for p, ok in (("chromium", chromium), (font[0], installed(font[0]))) if not ok]
    print(f"Installing {' '.join(wanted)}")
    subprocess.run([*apt, "install", "-y", "-qq", *wanted], check=True, env=env)
    return shutil.which("chromium"), font


def cell_colours(cell):
    fg = cell.fg if isinstance(cell.fg, int) else 7
    bg = cell.bg if isinstance(cell.bg, int) else 0
    if cell.bold and fg < 8:  # an 8-colour terminal's way of showing bright colours
        fg += 8
    return fg, bg


def page(screen, font):
    """The captured screen as an HTML page of 80x25 fixed cells."""
    _, family, font_px = font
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
     font: normal {font_px}px '{family}', monospace; text-align: center; vertical-align: top;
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
    chromium, font = ensure_packages()
    print(f"Font: {font[1]} ({font[0]})")
    shots = capture_screens(binary)
    os.makedirs(out_dir, exist_ok=True)
    work = tempfile.mkdtemp(prefix="tw-shot-")
    try:
        for name, screen in shots.items():
            html_path = os.path.join(work, name + ".html")
            with open(html_path, "w", encoding="utf-8") as f:
                f.write(page(screen, font))
            png_path = os.path.join(out_dir, name + ".png")
            photograph(chromium, html_path, png_path, 80 * CELL_W, screen.height * CELL_H)
            print(png_path)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
