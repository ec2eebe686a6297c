"""The stand-in update server of the brulcheck tests, on 127.0.0.1 over TLS.

update_server.py PORT_FILE ROOT CERT KEY
Writes its port to PORT_FILE and serves for two minutes at most:
  /checkforupdates/index.php?...   ROOT/answer.txt; the request's path and query are appended to ROOT/requests.txt
  /files/NAME                      ROOT/files/NAME (404 when missing)
"""
import http.server
import os
import ssl
import sys
import threading
import time
import urllib.parse


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        root = self.server.root
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/checkforupdates/index.php":
            with open(os.path.join(root, "requests.txt"), "a") as log:
                log.write(self.path + "\n")
            with open(os.path.join(root, "answer.txt"), "rb") as f:
                self.reply(200, f.read())
        elif url.path.startswith("/files/"):
            path = os.path.join(root, "files", os.path.basename(url.path))
            if os.path.exists(path):
                with open(path, "rb") as f:
                    self.reply(200, f.read())
            else:
                self.reply(404, b"missing")
        else:
            self.reply(404, b"missing")


def main():
    port_file, root, cert, key = sys.argv[1:5]
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.root = root
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Timer(120, server.shutdown).start()
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
