#!/usr/bin/env python3
# A stand-in operator site and proxy on 127.0.0.1 for the repository test: answers every
# address with a small page that sets a lasting cookie named after the page's host, and writes
# one line per request (host, then the Cookie header the launcher sent) to the log file.
#
#   cookie-site.py LOG_FILE      prints "listening PORT" once it accepts connections
import http.server
import sys
import urllib.parse

log_path = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self):
        # Through a proxy the request line carries the whole address.
        host = urllib.parse.urlsplit(self.path).hostname or self.headers.get("Host", "")
        host = host.split(":")[0]
        with open(log_path, "a") as log:
            log.write("%s %s\n" % (host, self.headers.get("Cookie", "-")))
        body = b"<!DOCTYPE html><title>Tarvessa</title><p>operator page</p>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        label = host.split(".")[1] if host.count(".") >= 2 else host
        self.send_header("Set-Cookie", "login=%s; Max-Age=86400; Path=/" % label)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    do_GET = do_POST = do_HEAD = answer

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
print("listening %d" % server.server_address[1], flush=True)
server.serve_forever()
