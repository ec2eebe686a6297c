#!/usr/bin/env python3
"""A small SMTP server on 127.0.0.1 for the sender's tests.

smtp_test_server.py OUT_DIR USER PASSWORD [SECONDS]

Prints the port it listens on, accepts the one login given, and writes each message it receives as
OUT_DIR/<n>.json with its envelope, decoded headers, plain and HTML parts and attachments (Base64). It ends
when its standard input closes or after SECONDS (60 unless given).
"""
import asyncio
import base64
import email
import email.policy
import json
import os
import sys
import threading

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

out_dir, user, password = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
limit = float(sys.argv[4]) if len(sys.argv) > 4 else 60.0
count = 0


class Handler:
    async def handle_DATA(self, server, session, envelope):
        global count
        count += 1
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        parts = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "from": str(msg.get("From", "")),
            "to": str(msg.get("To", "")),
            "cc": str(msg.get("Cc", "")),
            "has_bcc_header": msg.get("Bcc") is not None,
            "subject": str(msg.get("Subject", "")),
            "plain": None,
            "html": None,
            "attachments": [],
        }
        for part in msg.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == "attachment":
                parts["attachments"].append({
                    "filename": part.get_filename(),
                    "content_type": part.get_content_type(),
                    "data": base64.b64encode(part.get_payload(decode=True)).decode(),
                })
            elif part.get_content_type() == "text/plain":
                parts["plain"] = part.get_content()
            elif part.get_content_type() == "text/html":
                parts["html"] = part.get_content()
        tmp = os.path.join(out_dir, "%d.tmp" % count)
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(parts, f)
        os.rename(tmp, os.path.join(out_dir, "%d.json" % count))
        return "250 OK"


def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
    return AuthResult(success=ok, handled=False)


def watch_stdin():
    sys.stdin.read()
    os._exit(0)


async def main():
    loop = asyncio.get_running_loop()
    server = await loop.create_server(
        lambda: SMTP(Handler(), hostname="localhost", authenticator=authenticator, auth_required=False,
                     auth_require_tls=False),
        "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    threading.Thread(target=watch_stdin, daemon=True).start()
    await asyncio.sleep(limit)
    os._exit(0)


asyncio.run(main())
