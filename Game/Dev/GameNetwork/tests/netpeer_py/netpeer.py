#!/usr/bin/python3
"""A test server for the online services, independent of the C++ side.

  netpeer.py --gen DIR encode FILE...      prints "<file> <hex>" per golden file
                                           (a message, or with "module" and
                                           "record" lines one struct)
  netpeer.py --gen DIR serve SCENARIO LOG [--login-key PEM]
                                           serves one client after another on
                                           127.0.0.1 and a free port, prints
                                           "PORT <n>" once it listens

DIR holds the Python code that `thrift --gen py` wrote for the services.

A scenario is a JSON object:
  "on_accept": [reply, ...]            sent as soon as a client connects
  "answers": {"<Request>": [reply, ...]} sent after each request of that name
A reply is {"name": ..., "args": ...} (service found by name, the asking
request's service first) or {"hostile": kind}; optional "service" (index),
"request_id" (default: the asking request's id, 0 on accept), "message_type"
(default 1) and "count" (the reply repeated in one burst).
With "login_digest" (and a login key), a login's password field must open to
that digest under the private key; a wrong one is logged "digest_ok": false
and answered by NotifyLogin with error code 1 instead of the scripted answers.

The log file gets one JSON line per packet received: its header and the
decoded request, with secret fields as their length.
"""

import json
import os
import signal
import socket
import sys
import threading
import time


# The login forms that carry an encrypted password, and the error code the
# peer answers a wrong one with.
LOGIN_FORMS = ("Login", "Login2")
WRONG_PASSWORD_CODE = 1


def _load_golden(path):
    rows = {"hex": ""}
    with open(path, "r", encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, _, value = line.partition(" ")
            if key == "hex":
                rows["hex"] += " " + value
            else:
                rows[key] = value
    return rows


def encode(paths):
    import netwire

    failures = 0
    for path in paths:
        try:
            g = _load_golden(path)
            if "record" in g:
                data = netwire.record_bytes(g["module"], g["record"], json.loads(g["args"]))
            else:
                data = netwire.client_bytes(g["service"], g["method"], json.loads(g["args"]))
            print("%s %s" % (os.path.basename(path), netwire.hex_text(data)))
        except Exception as e:  # one bad file must not hide the others
            failures += 1
            print("%s ERROR %s" % (os.path.basename(path), e))
    sys.stdout.flush()
    return 1 if failures else 0


def _reply_bytes(reply, asked_service, asked_id):
    import netframe
    import nethostile
    import netwire
    from thrift.Thrift import TMessageType

    if "hostile" in reply:
        payload = nethostile.KINDS[reply["hostile"]]()
        service = reply.get("service", asked_service or 2)
    else:
        preferred = netwire.SERVICES.get(reply.get("service", asked_service))
        service_name = netwire.find_service(reply["name"], preferred)
        if service_name is None:
            raise ValueError("no service defines %s" % reply["name"])
        payload = netwire.message_bytes(
            service_name, reply["name"], reply.get("args", []), reply.get("message_type", TMessageType.CALL)
        )
        service = reply.get("service", netwire.SERVICE_INDEX[service_name])
    packet = netframe.frame(service, reply.get("request_id", asked_id), payload)
    return packet * int(reply.get("count", 1))


def _read_exactly(conn, n):
    data = bytearray()
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            return None
        data += chunk
    return bytes(data)


def _log_packet(log, header, payload, scenario, key):
    import netlogin
    import netwire

    entry = {"header": header}
    try:
        service = netwire.SERVICES.get(header["service"])
        name, mtype, seqid, args, record = netwire.decode_message(service, payload)
        entry.update({"name": name, "message_type": mtype, "seq": seqid, "args": args})
        password = getattr(record, "_Password", None) or getattr(record, "_strPassword", None)
        if "login_digest" in scenario and name in LOGIN_FORMS:
            entry["digest_ok"] = key is not None and netlogin.password_digest(key, password or "") == scenario[
                "login_digest"
            ]
    except Exception as e:
        entry["error"] = type(e).__name__
        entry["length"] = len(payload)
    log.write(json.dumps(entry, sort_keys=True) + "\n")
    log.flush()
    return entry


def _answers(scenario, entry):
    if entry.get("digest_ok") is False:
        return [{"name": "NotifyLogin", "args": {"_Error": {"m_nCode": WRONG_PASSWORD_CODE}}}]
    return scenario.get("answers", {}).get(entry.get("name"), [])


def _serve_client(conn, scenario, log, key):
    for reply in scenario.get("on_accept", []):
        conn.sendall(_reply_bytes(reply, None, 0))
    import netframe

    while True:
        head = _read_exactly(conn, netframe.HEADER_SIZE)
        if head is None:
            return
        header = netframe.decode_header(head)
        payload = _read_exactly(conn, header["length"]) if header["length"] else b""
        if payload is None:
            return
        entry = _log_packet(log, header, payload, scenario, key)
        for reply in _answers(scenario, entry):
            conn.sendall(_reply_bytes(reply, header["service"], header["request_id"]))


def _end_with_parent():
    """A test that dies without stopping the peer does not leave it running."""
    parent = os.getppid()

    def watch():
        while os.getppid() == parent:
            time.sleep(0.2)
        os._exit(0)

    threading.Thread(target=watch, daemon=True).start()


def serve(scenario_path, log_path, key_path):
    import netlogin

    with open(scenario_path, "r", encoding="utf-8") as f:
        scenario = json.load(f)
    key = netlogin.load_private_key(key_path) if key_path else None
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    _end_with_parent()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print("PORT %d" % listener.getsockname()[1])
    sys.stdout.flush()
    with open(log_path, "w", encoding="utf-8") as log:
        while True:
            conn, _ = listener.accept()
            try:
                _serve_client(conn, scenario, log, key)
            except (ConnectionError, OSError):
                pass
            finally:
                conn.close()


def main(argv):
    if len(argv) < 4 or argv[1] != "--gen":
        sys.stderr.write(__doc__)
        return 2
    sys.path.insert(0, argv[2])
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    command = argv[3]
    if command == "encode":
        return encode(argv[4:])
    if command == "serve" and len(argv) in (6, 8) and (len(argv) == 6 or argv[6] == "--login-key"):
        serve(argv[4], argv[5], argv[7] if len(argv) == 8 else None)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
