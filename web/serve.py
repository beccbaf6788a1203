#!/usr/bin/env python3
# Serves the game's site folder over HTTP, gzip-compressed where the browser accepts it, on
# 127.0.0.1 unless told another address. Prints "serving http://HOST:PORT/" once it listens.
# Each answer carries a validator (ETag), so a browser that has a file already is told "not
# modified" instead of being sent it again. --log writes one JSON line per request with the bytes
# sent; --refuse makes matching addresses fail, as a lost network would, and --faults-from makes
# them misbehave the ways a bad network or a café's sign-in page does (both for tests).
import argparse
import email.utils
import fnmatch
import gzip
import hashlib
import http.server
import json
import os
import socket
import sys
import threading
import time

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
}
COMPRESSED = {".html", ".js", ".css", ".wasm", ".data", ".webmanifest", ".json"}

# What a faulty answer may be (--faults-from), each "PATTERN FAULT [ARGUMENT]" on a line of its own:
#   short          the first half of the file, as if it were all (its length in Content-Length)
#   long           the file and 1,000 bytes more
#   html           a sign-in page, 200 and text/html, in place of the file
#   damage OFFSET  32 bytes from OFFSET overwritten, the length unchanged
#   slow RATE      the whole file at RATE bytes a second
#   stall          half the file, then nothing while the connection stays open (up to 10 minutes)
#   cut            the file's length announced, half of it sent, then the connection closed
#   404            not found
FAULTS = {"short": 0, "long": 0, "html": 0, "damage": 1, "slow": 1, "stall": 0, "cut": 0, "404": 0}
SIGN_IN_PAGE = (b"<!doctype html><html><head><title>Welcome</title></head><body><h1>Free Wi-Fi</h1>"
                b"<p>Please accept the terms to continue.</p><form><button>Connect</button></form></body></html>")


def parse_faults(lines):
    """[(pattern, fault, argument)] from lines of "PATTERN FAULT [ARGUMENT]"; bad lines are skipped."""
    faults = []
    for line in lines:
        words = line.split()
        if len(words) < 2 or words[1] not in FAULTS or len(words) != 2 + FAULTS[words[1]]:
            if words:
                sys.stderr.write("web: ignored fault line: %s\n" % line.strip())
            continue
        arg = int(words[2]) if len(words) > 2 else None
        faults.append((words[0], words[1], arg))
    return faults


class Site:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.lock = threading.Lock()
        self.gzipped = {}  # path -> (mtime, size, bytes)
        self.refused = []  # address patterns (fnmatch) answered 503
        self.refuse_file = None  # more such patterns, one a line, read at every request
        self.fault_file = None  # faults (FAULTS), read at every request
        self.log = None  # open file for the request log

    def resolve(self, url_path):
        path = url_path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        full = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if full != self.root and not full.startswith(self.root + os.sep):
            return None
        return full if os.path.isfile(full) else None

    def gzip_of(self, full):
        st = os.stat(full)
        with self.lock:
            hit = self.gzipped.get(full)
            if hit and hit[0] == st.st_mtime_ns and hit[1] == st.st_size:
                return hit[2]
        with open(full, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self.lock:
            self.gzipped[full] = (st.st_mtime_ns, st.st_size, body)
        return body


    def refusing(self):
        """The patterns to refuse now: those given, and the lines of the refusal file as it is now."""
        patterns = list(self.refused)
        if self.refuse_file:
            try:
                with open(self.refuse_file, encoding="utf-8") as f:
                    patterns += [line.strip() for line in f if line.strip()]
            except OSError:
                pass  # no file: nothing more refused
        return patterns

    def fault_for(self, path):
        """The first fault whose pattern matches `path`, as (fault, argument), or None."""
        if not self.fault_file:
            return None
        try:
            with open(self.fault_file, encoding="utf-8") as f:
                faults = parse_faults(f)
        except OSError:
            return None
        for pattern, fault, arg in faults:
            if fnmatch.fnmatch(path, pattern):
                return fault, arg
        return None

    def record(self, entry):
        if not self.log:
            return
        with self.lock:
            self.log.write(json.dumps(entry) + "\n")
            self.log.flush()


def make_handler(site, verbose):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "tinkerlab-web"

        def do_GET(self):
            self.reply(with_body=True)

        def do_HEAD(self):
            self.reply(with_body=False)

        def end_headers(self):
            self.head_bytes = sum(len(h) for h in getattr(self, "_headers_buffer", [])) + 2
            super().end_headers()

        def log_transfer(self, status, body_bytes, encoding=None):
            site.record({"time": round(time.time(), 3), "method": self.command, "path": self.path, "status": status,
                         "bytes": body_bytes, "head": getattr(self, "head_bytes", 0), "encoding": encoding,
                         "conditional": "If-None-Match" in self.headers or "If-Modified-Since" in self.headers})

        def not_modified(self, tag, mtime):
            match = self.headers.get("If-None-Match")
            if match is not None:
                return tag in [t.strip() for t in match.split(",")]
            since = self.headers.get("If-Modified-Since")
            if since is None:
                return False
            try:
                return mtime <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError):
                return False

        def reply(self, with_body):
            path = self.path.split("?", 1)[0]
            if any(fnmatch.fnmatch(path, p) for p in site.refusing()):
                self.send_error(503, "refused")
                self.log_transfer(503, 0)
                return
            full = site.resolve(self.path)
            if full is None:
                self.send_error(404, "not found")
                self.log_transfer(404, 0)
                return
            ext = os.path.splitext(full)[1]
            fault = site.fault_for(path)
            if fault:
                self.misbehave(full, ext, with_body, *fault)
                return
            encoding = None
            if ext in COMPRESSED and "gzip" in self.headers.get("Accept-Encoding", ""):
                body = site.gzip_of(full)
                encoding = "gzip"
            else:
                with open(full, "rb") as f:
                    body = f.read()
            # Validators: a tag per file and encoding, and the file's time; the browser's copy is
            # good while they stay (browsers send either).
            tag = '"%s"' % hashlib.sha1(body).hexdigest()[:20]
            mtime = int(os.stat(full).st_mtime)
            if self.not_modified(tag, mtime):
                self.send_response(304)
                self.send_header("ETag", tag)
                self.send_header("Last-Modified", self.date_time_string(mtime))
                self.send_header("Vary", "Accept-Encoding")
                self.send_header("Cache-Control", "no-cache")
                self.end_headers()
                self.log_transfer(304, 0, encoding)
                return
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("ETag", tag)
            self.send_header("Last-Modified", self.date_time_string(mtime))
            # Always asked again: the service worker decides what is kept.
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if with_body:
                self.wfile.write(body)
            self.log_transfer(200, len(body) if with_body else 0, encoding)

        def misbehave(self, full, ext, with_body, fault, arg):
            """Answers with `fault` (FAULTS) in place of the file, uncompressed."""
            if fault == "404":
                self.send_error(404, "not found")
                self.log_transfer(404, 0)
                return
            with open(full, "rb") as f:
                body = f.read()
            kind = TYPES.get(ext, "application/octet-stream")
            announced = None
            if fault == "short":
                body = body[:len(body) // 2]
            elif fault == "long":
                body = body + b"\0" * 1000
            elif fault == "html":
                body, kind = SIGN_IN_PAGE, TYPES[".html"]
            elif fault == "damage":
                body = body[:arg] + b"x" * len(body[arg:arg + 32]) + body[arg + 32:]
            elif fault in ("stall", "cut"):
                announced = len(body)
                body = body[:len(body) // 2]
            self.send_response(200)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(announced or len(body)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            sent = 0
            try:
                if with_body and fault == "slow":
                    chunk = max(1, arg // 10)  # ten writes a second
                    for at in range(0, len(body), chunk):
                        self.wfile.write(body[at:at + chunk])
                        self.wfile.flush()
                        sent += len(body[at:at + chunk])
                        time.sleep(chunk / arg)
                elif with_body:
                    self.wfile.write(body)
                    self.wfile.flush()
                    sent = len(body)
                if with_body and fault == "stall":
                    # Held open without a byte until the browser gives up (or a long while passes).
                    self.connection.settimeout(600)
                    self.rfile.read(1)
            except OSError:
                pass  # the browser went away, as it should from a stalled answer
            self.close_connection = True
            self.log_transfer(200, sent, fault)

        def log_message(self, fmt, *args):
            if verbose:
                sys.stderr.write("web: %s %s\n" % (self.address_string(), fmt % args))

    return Handler


def main():
    parser = argparse.ArgumentParser(description="Serve the game's site folder.")
    parser.add_argument("root", help="the site folder (build/web/site)")
    parser.add_argument("--host", default="127.0.0.1", help="address to listen on (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=8080, help="port (default 8080; 0 picks a free one)")
    parser.add_argument("--verbose", action="store_true", help="log every request")
    parser.add_argument("--log", metavar="FILE", help="write one JSON line per request (path, status, bytes sent)")
    parser.add_argument("--refuse", metavar="PATTERN", action="append", default=[],
                        help="answer 503 to addresses matching PATTERN (e.g. '/packages/04-*'); may be repeated")
    parser.add_argument("--refuse-from", metavar="FILE",
                        help="refuse the patterns listed in FILE, one a line, as it reads at each request")
    parser.add_argument("--faults-from", metavar="FILE",
                        help="answer matching addresses wrongly (lines of 'PATTERN FAULT [ARG]': short, long, html, "
                             "damage OFFSET, slow RATE, stall, cut, 404), as FILE reads at each request")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.root, "index.html")):
        sys.exit("web: %s has no index.html; build the site first (scripts/web --build-only)" % args.root)
    site = Site(args.root)
    site.refused = args.refuse
    site.refuse_file = args.refuse_from
    site.fault_file = args.faults_from
    if args.log:
        try:
            site.log = open(args.log, "a", encoding="utf-8")
        except OSError as e:
            sys.exit("web: cannot write the request log %s: %s" % (args.log, e.strerror))
    server_class = http.server.ThreadingHTTPServer
    if ":" in args.host:
        class Server6(http.server.ThreadingHTTPServer):
            address_family = socket.AF_INET6
        server_class = Server6
    try:
        server = server_class((args.host, args.port), make_handler(site, args.verbose))
    except OSError as e:
        sys.exit("web: cannot listen on %s:%d: %s" % (args.host, args.port, e.strerror))
    host, port = server.server_address[:2]
    print("serving http://%s:%d/" % (host, port), flush=True)
    if host not in ("127.0.0.1", "localhost", "::1"):
        print("web: listening on %s: any device on that network can load the game; browsers allow offline "
              "play (the service worker) only on localhost or https" % host, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
