#!/usr/bin/env python3
"""Serves the web build (build/web) with the headers the page needs.

Cross-origin isolation (COOP/COEP) lets a browser give the page shared memory, should a build
use web threads; the files are sent uncached so a rebuilt game is what a reload gets. Prints
the address it listens on, then serves until stopped.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, fmt, *args):
        if self.server.verbose:
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=os.path.join(os.path.dirname(__file__), "..", "..",
                                                      "build", "web"))
    parser.add_argument("--host", default="127.0.0.1",
                        help="address to listen on; 0.0.0.0 lets a phone on the network in")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    args = parser.parse_args()
    directory = os.path.abspath(args.dir)
    if not os.path.isfile(os.path.join(directory, "index.html")):
        sys.exit(f"serve: no index.html in {directory}; build it first (./run.sh web --build-only)")
    handler = functools.partial(Handler, directory=directory)
    try:
        server = http.server.ThreadingHTTPServer((args.host, args.port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {args.host}:{args.port}: {e.strerror}")
    server.verbose = args.verbose
    port = server.server_address[1]
    print(f"serve: http://{args.host if args.host != '0.0.0.0' else '127.0.0.1'}:{port}/",
          flush=True)
    if args.host == "0.0.0.0":
        print(f"serve: listening on every interface; on a phone in the same network open "
              f"http://<this machine's address>:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
