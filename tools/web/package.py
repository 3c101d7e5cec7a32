#!/usr/bin/env python3
"""Turns the linked web game into the folder a web server hosts (build/web/site).

- index.js, index.wasm and index.data get content-hashed names, so a server may let browsers
  keep them for a year; index.html (from web/shell.html) names them and stays short-lived.
- The app's manifest, icons (drawn from the game's own art with its palette), favicon and
  touch icon; the service worker (web/sw.js) with this version's file list.
- Every compressible file also as .gz and .br next to it, for servers that send precompressed
  files (tools/web/serve.py does).

  package.py --build build/web --source . --out build/web/site [--chromium /usr/bin/chromium]
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".svg", ".ico")
HASH_LENGTH = 12


def digest(data):
    return hashlib.sha256(data).hexdigest()[:HASH_LENGTH]


def read(path, mode="rb"):
    with open(path, mode) as f:
        return f.read()


def write(path, data):
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def palette(source):
    doc = json.loads(read(os.path.join(source, "assets", "palette.json"), "r"))
    return {c["name"]: c["hex"] for c in doc["colours"]}


def art(source, name, colours):
    """An art file with its palette names replaced by colours, ready to sit inside a page."""
    text = read(os.path.join(source, "assets", "art", name + ".svg"), "r")
    text = re.sub(r"var\(--([a-z]+)\)", lambda m: colours[m.group(1)], text)
    return re.sub(r"<!--.*?-->", "", text, flags=re.S).strip()


def placed(svg, x, y, size):
    """The art's own <svg> element placed at (x, y) with the given size (units of its parent)."""
    return re.sub(r"<svg\b", f'<svg x="{x}" y="{y}" width="{size}" height="{size}"', svg,
                  count=1)


def icon_svg(source, colours, maskable):
    """A rope from the start point round a pin to the hand, on the sky of the background."""
    start = placed(art(source, "start_point", colours), 13, 63, 22)
    pin = placed(art(source, "pin", colours), 41, 19, 20)
    hand = placed(art(source, "hand", colours), 58, 47, 38)
    rope = (f'<polyline points="24,74 51,29 76,66" fill="none" stroke="{colours["rope"]}" '
            'stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>')
    body = rope + start + pin + hand
    if maskable:
        # Launchers cut a maskable icon to a shape inside its middle 80%: the art keeps to it.
        back = f'<rect width="100" height="100" fill="{colours["sky"]}"/>'
        body = f'<g transform="translate(50 50) scale(0.74) translate(-50 -52)">{body}</g>'
    else:
        back = (f'<rect x="2" y="2" width="96" height="96" rx="22" fill="{colours["sky"]}" '
                f'stroke="{colours["ink"]}" stroke-width="3"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">' + back + body +
            "</svg>")


def render_pngs(jobs, chromium, cache_dir):
    """Renders (svg text, size, out path) jobs to PNG with headless Chromium, keeping each
    picture in cache_dir by the hash of what it is drawn from."""
    os.makedirs(cache_dir, exist_ok=True)
    for svg, size, out in jobs:
        key = digest(f"{size}\n{svg}".encode())
        cached = os.path.join(cache_dir, f"{key}.png")
        if not os.path.isfile(cached):
            if not chromium or not os.path.exists(chromium):
                sys.exit(f"package: drawing the icons needs Chromium ({chromium}); "
                         "scripts/web/setup.sh installs it")
            with tempfile.TemporaryDirectory(prefix="ropewrap-icon-") as tmp:
                page = os.path.join(tmp, "icon.html")
                write(page, "<!doctype html><html><head><style>html,body{margin:0;"
                      "background:transparent;overflow:hidden}svg{display:block;"
                      f"width:{size}px;height:{size}px}}</style></head><body>{svg}</body></html>")
                shot = os.path.join(tmp, "icon.png")
                cmd = [chromium, "--headless", "--disable-gpu", "--hide-scrollbars",
                       "--no-first-run", "--disable-background-networking",
                       f"--user-data-dir={os.path.join(tmp, 'profile')}",
                       "--default-background-color=00000000", "--force-device-scale-factor=1",
                       f"--window-size={size},{size}", f"--screenshot={shot}",
                       "file://" + page]
                if hasattr(os, "getuid") and os.getuid() == 0:
                    cmd.insert(1, "--no-sandbox")
                done = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
                if done.returncode != 0 or not os.path.isfile(shot):
                    sys.exit(f"package: Chromium could not draw an icon: {done.stderr[-600:]}")
                check_png_size(shot, size)
                shutil.move(shot, cached)
        shutil.copyfile(cached, out)


def check_png_size(path, size):
    head = read(path)[:24]
    width, height = struct.unpack(">II", head[16:24])
    if (width, height) != (size, size):
        sys.exit(f"package: an icon came out {width}x{height}, not {size}x{size}")


def ico_from_png(png):
    """A .ico holding one PNG picture (every browser reads that form)."""
    width, height = struct.unpack(">II", png[16:24])
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 6 + 16)
    return header + entry + png


def compress(path):
    """name.gz and name.br next to the file, each only where it is smaller."""
    data = read(path)
    write(path + ".gz", gzip.compress(data, compresslevel=9, mtime=0))
    subprocess.run(["brotli", "--quality=11", "--force", "--output=" + path + ".br", path],
                   check=True)
    for copy in (path + ".gz", path + ".br"):
        if os.path.getsize(copy) >= len(data):
            os.remove(copy)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="folder with index.js/.wasm/.data")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--out", required=True)
    parser.add_argument("--chromium", default="/usr/bin/chromium")
    args = parser.parse_args()
    colours = palette(args.source)

    out = args.out
    staging = out + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)

    files = {}  # logical name -> {"url", "size"}
    for name in ("index.js", "index.wasm", "index.data"):
        data = read(os.path.join(args.build, name))
        stem, ext = os.path.splitext(name)
        hashed = f"{stem}.{digest(data)}{ext}"
        write(os.path.join(staging, hashed), data)
        files[name] = {"url": hashed, "size": len(data)}

    # Icons: the app's at 192 and 512 (and a maskable one), the touch icon at 180, the favicon.
    icons = {}
    jobs = []
    icon_dir = os.path.join(args.build, "icon-cache")
    for key, size, maskable in (("any192", 192, False), ("any512", 512, False),
                                ("maskable512", 512, True), ("touch180", 180, True),
                                ("favicon32", 32, False)):
        tmp = os.path.join(staging, f"{key}.png")
        jobs.append((icon_svg(args.source, colours, maskable), size, tmp))
        icons[key] = tmp
    render_pngs(jobs, args.chromium, icon_dir)
    for key, tmp in list(icons.items()):
        data = read(tmp)
        os.remove(tmp)
        if key == "favicon32":
            # favicon.ico keeps its plain name: browsers ask for it without being told.
            write(os.path.join(staging, "favicon.ico"), ico_from_png(data))
        hashed = f"icon-{key}.{digest(data)}.png"
        write(os.path.join(staging, hashed), data)
        icons[key] = hashed

    manifest = {
        "name": "ropewrap",
        "short_name": "ropewrap",
        "description": "A rope puzzle: drag the hand round the pins to the goal.",
        "id": "./",
        "start_url": "./",
        "scope": "./",
        "display": "standalone",
        "orientation": "portrait",
        "theme_color": colours["ink"],
        "background_color": colours["sky"],
        "icons": [
            {"src": icons["any192"], "sizes": "192x192", "type": "image/png", "purpose": "any"},
            {"src": icons["any512"], "sizes": "512x512", "type": "image/png", "purpose": "any"},
            {"src": icons["maskable512"], "sizes": "512x512", "type": "image/png",
             "purpose": "maskable"},
        ],
    }
    manifest_data = json.dumps(manifest, indent=1).encode()
    manifest_name = f"manifest.{digest(manifest_data)}.webmanifest"
    write(os.path.join(staging, manifest_name), manifest_data)

    shell = read(os.path.join(args.source, "web", "shell.html"), "r")
    version = digest(json.dumps([files, icons, manifest_name, shell]).encode())
    page_files = {"version": version, **{k.split(".")[1]: v for k, v in files.items()}}
    substitutions = {
        "FILES": json.dumps(page_files),
        "MANIFEST": manifest_name,
        "FAVICON": icons["favicon32"],
        "TOUCH_ICON": icons["touch180"],
        "LOGO": art(args.source, "title_logo", colours),
        "HAND": art(args.source, "hand", colours),
        **{f"COLOUR_{name.upper()}": hex_ for name, hex_ in colours.items()},
    }
    page = re.sub(r"@@([A-Z_0-9]+)@@", lambda m: substitutions[m.group(1)], shell)
    write(os.path.join(staging, "index.html"), page)

    # The service worker keeps exactly this version's files; its own name never changes.
    cached = ["./"] + [f["url"] for f in files.values()] + [manifest_name] + \
        sorted(set(icons.values())) + ["favicon.ico"]
    worker = read(os.path.join(args.source, "web", "sw.js"), "r")
    worker = worker.replace("@@VERSION@@", version).replace("@@FILES@@", json.dumps(cached))
    write(os.path.join(staging, "sw.js"), worker)

    for name in os.listdir(staging):
        if name.endswith(COMPRESSED):
            compress(os.path.join(staging, name))

    shutil.rmtree(out, ignore_errors=True)
    os.replace(staging, out)
    sizes = {n: os.path.getsize(os.path.join(out, n)) for n in sorted(os.listdir(out))}
    total_br = sum(s for n, s in sizes.items() if n.endswith(".br"))
    print(f"package: {out} version {version}, {len(sizes)} files, {total_br} bytes as Brotli")


if __name__ == "__main__":
    main()
