#!/usr/bin/env python3
"""Lays out the browser page from what the build linked, for any plain static server:

  package_page.py --link DIR --page DIR --worker sw.js --loader loader.js [--file PATH=SRC]...
                  [--later-faces TABLE] [--keep NAME]...

The program (index.js, index.wasm from --link) and each file of the page's file system
(--file: the path in the page = the file) go into --page under names that carry a hash
of their content (index.3f9a01c2d4e5.wasm), each with a gzip copy beside it (NAME.gz)
that the page fetches and unpacks itself, so a server that sends files as they are still
sends few bytes. index.html names them (the object mazePage) and carries the loader
(--loader) that fetches them; --keep files (the manifest, the icons) are copied under
their own names. The faces of --later-faces (the CJK faces: a table of NAME: [scripts]
beside NAME.ttf, written by scripts/web_fonts.py --cjk) are published the same way but
fetched by the page only when a text needs one of their scripts (mazePage.later maps
their scripts, as Hira|Kana|Hang, to their files): never at the start nor by the
worker's install, and kept by the worker once fetched. The service worker (--worker,
a template) is written with the build's version and its files; v1/health tells the page
that a static server serving the folder is no game-services server. Prints what a first
visit downloads."""
import argparse
import gzip
import hashlib
import json
import os
import shutil

SCRIPT_TAG = '<script async type="text/javascript" src="index.js"></script>'


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{hashlib.sha256(data).hexdigest()[:12]}{ext}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--link", required=True)
    ap.add_argument("--page", required=True)
    ap.add_argument("--worker", required=True)
    ap.add_argument("--loader", required=True)
    ap.add_argument("--file", action="append", default=[])
    ap.add_argument("--later-faces")
    ap.add_argument("--keep", action="append", default=[])
    args = ap.parse_args()

    # The page folder holds this build alone: files of an earlier one go.
    os.makedirs(args.page, exist_ok=True)
    for name in os.listdir(args.page):
        path = os.path.join(args.page, name)
        if os.path.isdir(path):
            shutil.rmtree(path)
        else:
            os.remove(path)


    def publish(name, data, packed=True):
        url = hashed_name(name, data)
        write(os.path.join(args.page, url), data)
        entry = {"url": url, "size": len(data)}
        if packed:
            gz = gzip.compress(data, 9, mtime=0)
            write(os.path.join(args.page, url + ".gz"), gz)
            entry["gz"] = url + ".gz"
            entry["gzSize"] = len(gz)
        return entry

    script = publish("index.js", read(os.path.join(args.link, "index.js")))
    wasm = publish("index.wasm", read(os.path.join(args.link, "index.wasm")))
    files = []
    for spec in args.file:
        path, src = spec.split("=", 1)
        files.append({"path": path, **publish(os.path.basename(src), read(src))})
    later = {}
    if args.later_faces:
        for name, scripts in json.loads(read(args.later_faces)).items():
            src = os.path.join(os.path.dirname(args.later_faces), name + ".ttf")
            later[name] = {**publish(os.path.basename(src), read(src)), "scripts": "|".join(scripts)}

    html = read(os.path.join(args.link, "index.html")).decode("utf-8")
    if SCRIPT_TAG not in html:
        raise SystemExit(f"package_page.py: {args.link}/index.html has no {SCRIPT_TAG}")
    # Of the later faces the page needs only their scripts and files (the gzip copy is
    # the file's name and .gz; they are not on the loading bar).
    later_names = {e["scripts"]: e["url"] for e in later.values()}
    names = json.dumps({"script": script, "wasm": wasm, "files": files, "later": later_names},
                       separators=(",", ":"))
    loader = read(args.loader).decode("utf-8")
    html = html.replace(SCRIPT_TAG, f"<script>\nvar mazePage = {names};\n{loader}</script>")
    write(os.path.join(args.page, "index.html"), html.encode("utf-8"))
    for name in args.keep:
        shutil.copyfile(os.path.join(args.link, name), os.path.join(args.page, name))

    # The worker keeps what the page fetches (the gzip copies), and a raw copy only where
    # a browser that cannot unpack them asked for it.
    packed = [script, wasm] + files
    kept = [e["gz"] for e in packed] + args.keep
    raw = [e["url"] for e in packed]
    version = hashlib.sha256(html.encode("utf-8")).hexdigest()[:16]
    worker = read(args.worker).decode("utf-8")
    for key, value in (("@MAZE_PAGE_VERSION@", version), ("@MAZE_PAGE_SCRIPT@", script["url"]),
                       ("@MAZE_PAGE_FILES@", ", ".join(f"'{n}'" for n in kept)),
                       ("@MAZE_PAGE_RAW_FILES@", ", ".join(f"'{n}'" for n in raw)),
                       ("@MAZE_PAGE_LATER_FILES@",
                        ", ".join(f"'{e['url']}'" for e in later.values()))):
        worker = worker.replace(key, value)
    write(os.path.join(args.page, "sw.js"), worker.encode("utf-8"))

    # What a plain static server answers to the page's health check of its own origin:
    # no game-services server here, so the page keeps the local services (and the
    # browser logs no failed load). maze-server --page answers /v1 itself, never from
    # the folder.
    os.makedirs(os.path.join(args.page, "v1"))
    write(os.path.join(args.page, "v1", "health"), b'{"ok": false}\n')

    first = len(html.encode("utf-8")) + sum(e["gzSize"] for e in packed)
    unpacked = len(html.encode("utf-8")) + sum(e["size"] for e in packed)
    print(f"page: a first visit downloads {first} bytes from any static server (index.html, the script "
          f"{script['gzSize']}, the program {wasm['gzSize']}, the data "
          f"{sum(e['gzSize'] for e in files)}; {unpacked} unpacked), then the manifest and icons")
    for name, e in later.items():
        print(f"page: {name} ({e['url']}) is fetched only when needed: {e['gzSize']} bytes ({e['size']} unpacked)")


if __name__ == "__main__":
    main()
