"""The HTTP server the net tests talk to, on 127.0.0.1 only.

http_test_server.py PORT_FILE FILES_DIR [CERT KEY]
Writes the port it listens on to PORT_FILE, serves until it is ended or for two minutes at most.
  /hello              a short text
  /redirect?to=URL    302 to URL
  /loop               302 to itself
  /missing            404 Not Found
  /hang               accepts and never answers
  /big                50 MiB of a repeating pattern, with its length
  /files/NAME         the file NAME of FILES_DIR
"""
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse

BIG = 50 * 1024 * 1024
CHUNK = bytes(range(256)) * 256  # 64 KiB


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, content_type="text/plain"):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, to):
        self.send_response(302)
        self.send_header("Location", to)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/hello":
            self.send_body(b"Hello from the update server\n")
        elif url.path == "/redirect":
            self.redirect(urllib.parse.parse_qs(url.query)["to"][0])
        elif url.path == "/loop":
            self.redirect("/loop")
        elif url.path == "/hang":
            time.sleep(60)
        elif url.path == "/big":
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(BIG))
            self.end_headers()
            try:
                for _ in range(BIG // len(CHUNK)):
                    self.wfile.write(CHUNK)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass
        elif url.path.startswith("/files/"):
            name = os.path.basename(urllib.parse.unquote(url.path[len("/files/"):]))
            path = os.path.join(self.server.files, name)
            if not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as f:
                self.send_body(f.read(), "application/octet-stream")
        else:
            self.send_error(404)


def main():
    port_file, files = sys.argv[1], sys.argv[2]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.files = files
    if len(sys.argv) > 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".part", port_file)
    threading.Timer(120, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
