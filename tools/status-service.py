#!/usr/bin/env python3
"""A stand-in for the local status service that the client's strip polls.

Usage: tools/status-service.py [--port PORT] [--reply FILE]

Answers POST /status on 127.0.0.1 (port 10001 unless told otherwise). With --reply, the body is
the file's contents, read anew for every request, so a test or a person can change the answer
while the strip runs; a first line "status: N" sets the HTTP status instead of 200. Without it,
the answer is a logged-in user at work whose counters run from the moment the service started.
"""

import argparse
import http.server
import json
import time

STARTED = time.monotonic()


def demo_reply():
    seconds = int(time.monotonic() - STARTED)
    return 200, json.dumps({
        "login": 1, "isOnline": 1, "askUser": 0, "isFunctional": 1, "isStart": 0, "startUp": 0,
        "secondsOnline": 3600 + seconds, "secondsPause": 900, "secondsOnlineCurent": seconds,
        "secondsPauseCurent": 0,
    }).encode()


def file_reply(path):
    with open(path, "rb") as reply:
        body = reply.read()
    if body.startswith(b"status: "):
        line, _, body = body.partition(b"\n")
        return int(line[len(b"status: "):]), body
    return 200, body


class StatusHandler(http.server.BaseHTTPRequestHandler):
    reply_file = None

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.rfile.read(length)
        if self.path != "/status":
            self.send_error(404)
            return
        status, body = file_reply(self.reply_file) if self.reply_file else demo_reply()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=10001)
    parser.add_argument("--reply", help="file whose contents answer each poll")
    options = parser.parse_args()
    StatusHandler.reply_file = options.reply
    server = http.server.HTTPServer(("127.0.0.1", options.port), StatusHandler)
    server.serve_forever()


if __name__ == "__main__":
    main()
