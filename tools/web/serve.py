#!/usr/bin/env python3
"""Serves the packed web game (build/web/site) as a game server would.

- A file with a precompressed copy next to it (name.br, name.gz) is sent as that copy, with
  Content-Encoding, when the browser accepts the encoding (Brotli first).
- Files whose names carry their content's hash (index.1a2b3c4d5e6f.wasm) may be kept by the
  browser for a year; the page, the service worker and favicon.ico are checked on every visit.
- Cross-origin isolation headers (COOP/COEP), should a build use web threads.
- --https serves over TLS with a certificate of a local certificate authority, made with
  openssl on first use (tools/web/local_ca.py), so a phone on the same network gets a secure
  context (service workers, installing) once it trusts that authority.

Prints the address it listens on, then serves until stopped.
"""
import argparse
import email.utils
import functools
import http.server
import os
import re
import socket
import ssl
import sys

HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z0-9]+$")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))
TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".svg": "image/svg+xml",
    ".crt": "application/x-x509-ca-cert",
}


def cache_control(name):
    if HASHED.search(name):
        return "public, max-age=31536000, immutable"
    return "no-cache"


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    allowed = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            f = f.strip()
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        if name and q > 0:
            allowed.add(name)
    return allowed


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, directory, extra_files, **kwargs):
        self.directory = directory
        self.extra_files = extra_files
        super().__init__(*args, **kwargs)

    def end_headers(self):
        self.header_bytes = sum(len(b) for b in getattr(self, "_headers_buffer", [])) + 2
        super().end_headers()

    def counted(self, status, body_bytes, encoding):
        """With --count, one line per response: what went over the wire for it."""
        if self.server.count:
            print(f"sent {self.header_bytes + body_bytes} {status} {encoding or '-'} "
                  f"{self.path}", flush=True)

    def do_HEAD(self):
        self.respond(send_body=False)

    def do_GET(self):
        self.respond(send_body=True)

    def resolve(self):
        """The served file for the request path, or None (never outside the folder)."""
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path in self.extra_files:
            return self.extra_files[path]
        if path.endswith("/"):
            path += "index.html"
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") or "\\" in p or p.startswith(".") for p in parts):
            return None
        full = os.path.join(self.directory, *parts)
        return full if os.path.isfile(full) else None

    def respond(self, send_body):
        full = self.resolve()
        if full is None:
            self.send_error(404, "Not found")
            self.counted(404, 0, None)
            return
        name = os.path.basename(full)
        encoding, body_path = None, full
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for token, suffix in ENCODINGS:
            if token in allowed and os.path.isfile(full + suffix):
                encoding, body_path = token, full + suffix
                break
        stat = os.stat(body_path)
        modified = email.utils.formatdate(os.stat(full).st_mtime, usegmt=True)
        etag = f'"{int(os.stat(full).st_mtime_ns):x}-{stat.st_size:x}-{encoding or "id"}"'
        if self.headers.get("If-None-Match") == etag:
            self.send_response(304)
            self.common_headers(name, etag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            self.counted(304, 0, None)
            return
        self.send_response(200)
        self.common_headers(name, etag)
        self.send_header("Content-Type",
                         TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", modified)
        self.end_headers()
        if send_body:
            with open(body_path, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)
        self.counted(200, stat.st_size if send_body else 0, encoding)

    def common_headers(self, name, etag):
        self.send_header("Cache-Control", cache_control(name))
        self.send_header("ETag", etag)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("X-Content-Type-Options", "nosniff")

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    context = None  # TLS: each connection shakes hands in its own thread

    def finish_request(self, request, client_address):
        if self.context:
            request.settimeout(30)
            request = self.context.wrap_socket(request, server_side=True)
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        # A browser that drops a connection (a closed tab, a refused certificate) is no fault.
        if isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError, TimeoutError)):
            return
        super().handle_error(request, client_address)


def site_dir(directory):
    """The packed folder: build/web itself may be given, meaning its site/ folder."""
    directory = os.path.abspath(directory)
    if not os.path.isfile(os.path.join(directory, "index.html")) and \
            os.path.isfile(os.path.join(directory, "site", "index.html")):
        directory = os.path.join(directory, "site")
    return directory


def local_addresses():
    found = set()
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            found.add(info[4][0])
    except OSError:
        pass
    try:  # the address a route to the outside would leave from; sends nothing
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.connect(("192.0.2.1", 9))
            found.add(s.getsockname()[0])
    except OSError:
        pass
    return sorted(a for a in found if not a.startswith("127."))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=os.path.join(os.path.dirname(__file__), "..", "..",
                                                      "build", "web", "site"))
    parser.add_argument("--host", default="127.0.0.1",
                        help="address to listen on; 0.0.0.0 lets a phone on the network in")
    parser.add_argument("--port", type=int, default=None,
                        help="default 8080, or 8443 with --https; 0 picks a free port")
    parser.add_argument("--https", action="store_true",
                        help="serve over TLS with a certificate of a local authority")
    parser.add_argument("--ca-dir", default=None,
                        help="where the local authority lives (default ~/.local/share/ropewrap/ca)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    parser.add_argument("--count", action="store_true",
                        help="print the bytes sent for each response (tests, bench)")
    args = parser.parse_args()
    directory = site_dir(args.dir)
    if not os.path.isfile(os.path.join(directory, "index.html")):
        sys.exit(f"serve: no index.html in {directory}; build it first (./run.sh web --build-only)")
    port = args.port if args.port is not None else (8443 if args.https else 8080)
    addresses = local_addresses() if args.host == "0.0.0.0" else []

    extra_files = {}
    context = None
    if args.https:
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import local_ca
        ca_dir = args.ca_dir or local_ca.default_dir()
        names = ["localhost", socket.gethostname()]
        ips = ["127.0.0.1"] + addresses + ([args.host] if args.host not in ("0.0.0.0",
                                                                            "127.0.0.1") else [])
        try:
            paths = local_ca.ensure(ca_dir, names, ips)
        except local_ca.CaError as e:
            sys.exit(f"serve: {e}")
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(paths["cert"], paths["key"])
        # The authority's certificate, for a phone to download and trust.
        extra_files["/ropewrap-ca.crt"] = paths["ca_cert"]

    handler = functools.partial(Handler, directory=directory, extra_files=extra_files)
    try:
        server = Server((args.host, port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {args.host}:{port}: {e.strerror}")
    server.context = context
    server.verbose = args.verbose
    server.count = args.count
    port = server.server_address[1]
    scheme = "https" if context else "http"
    shown = "127.0.0.1" if args.host == "0.0.0.0" else args.host
    print(f"serve: {scheme}://{shown}:{port}/", flush=True)
    if args.host == "0.0.0.0":
        where = ", ".join(f"{scheme}://{a}:{port}/" for a in addresses) or \
            f"{scheme}://<this machine's address>:{port}/"
        print(f"serve: listening on every interface; on a phone in the same network open {where}",
              flush=True)
    if context:
        print(f"serve: certificate authority {paths['ca_cert']} (also at /ropewrap-ca.crt); "
              "README.md says how a phone trusts it", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
