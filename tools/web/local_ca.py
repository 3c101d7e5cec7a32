#!/usr/bin/env python3
"""A local certificate authority for serving the web game over HTTPS in a home network.

Browsers give a page service workers and installing only in a secure context, and refuse a
service worker under a certificate they do not trust, even after the warning was clicked
through. So openssl makes, once, an authority (its key stays on this machine) and, whenever
the names or addresses change, a server certificate signed by it. A phone that trusts the
authority's certificate (README.md, "The game on a phone over HTTPS") then trusts the server.

  local_ca.py [--dir DIR] [--name NAME ...] [--ip ADDRESS ...]   prints the files' paths
"""
import argparse
import json
import os
import subprocess
import tempfile


class CaError(Exception):
    pass


def default_dir():
    base = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local",
                                                           "share")
    return os.path.join(base, "ropewrap", "ca")


def openssl(*args):
    try:
        done = subprocess.run(["openssl", *args], capture_output=True, text=True)
    except FileNotFoundError:
        raise CaError("openssl is missing (Debian package openssl)") from None
    if done.returncode != 0:
        raise CaError(f"openssl {args[0]} failed: {done.stderr.strip()[-400:]}")


def ensure(directory, names, ips):
    """Makes what is missing; returns the paths of ca_cert, cert and key."""
    os.makedirs(directory, mode=0o700, exist_ok=True)
    ca_key = os.path.join(directory, "ropewrap-ca.key")
    ca_cert = os.path.join(directory, "ropewrap-ca.crt")
    key = os.path.join(directory, "server.key")
    cert = os.path.join(directory, "server.crt")
    wanted = os.path.join(directory, "server.json")
    if not (os.path.isfile(ca_key) and os.path.isfile(ca_cert)):
        old = os.umask(0o077)
        try:
            openssl("req", "-x509", "-newkey", "rsa:3072", "-nodes", "-keyout", ca_key,
                    "-out", ca_cert, "-days", "3650", "-sha256",
                    "-subj", "/CN=ropewrap local authority",
                    "-addext", "basicConstraints=critical,CA:TRUE,pathlen:0",
                    "-addext", "keyUsage=critical,keyCertSign,cRLSign")
        finally:
            os.umask(old)
        for stale in (cert, wanted):
            if os.path.exists(stale):
                os.remove(stale)
    names = sorted(set(n for n in names if n))
    ips = sorted(set(i for i in ips if i))
    record = {"names": names, "ips": ips}
    current = None
    if os.path.isfile(wanted):
        with open(wanted) as f:
            current = json.load(f)
    if current != record or not (os.path.isfile(cert) and os.path.isfile(key)):
        alt = ",".join([f"DNS:{n}" for n in names] + [f"IP:{i}" for i in ips])
        with tempfile.TemporaryDirectory() as tmp:
            ext = os.path.join(tmp, "ext.cnf")
            with open(ext, "w") as f:
                f.write(f"subjectAltName={alt}\nbasicConstraints=CA:FALSE\n"
                        "keyUsage=critical,digitalSignature,keyEncipherment\n"
                        "extendedKeyUsage=serverAuth\n")
            request = os.path.join(tmp, "server.csr")
            old = os.umask(0o077)
            try:
                openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", request,
                        "-subj", "/CN=ropewrap")
            finally:
                os.umask(old)
            # Phones refuse server certificates that live longer than about 13 months.
            openssl("x509", "-req", "-in", request, "-CA", ca_cert, "-CAkey", ca_key,
                    "-CAcreateserial", "-out", cert, "-days", "397", "-sha256",
                    "-extfile", ext)
        with open(wanted, "w") as f:
            json.dump(record, f)
    return {"ca_cert": ca_cert, "cert": cert, "key": key}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=default_dir())
    parser.add_argument("--name", action="append", default=["localhost"])
    parser.add_argument("--ip", action="append", default=["127.0.0.1"])
    args = parser.parse_args()
    try:
        paths = ensure(args.dir, args.name, args.ip)
    except CaError as e:
        raise SystemExit(f"local_ca: {e}")
    for what, path in paths.items():
        print(f"{what}: {path}")


if __name__ == "__main__":
    main()
