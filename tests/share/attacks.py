"""Hostile classroom clients against a shared run, on loopback only, bounded in count and time.

Each attacker comes from addresses of its own in 127.0.0.0/8 (all loopback), as laptops in a
class would, so the server's bounds per address and overall are both tried.
"""
import http.client
import resource
import selectors
import socket
import threading
import time
from urllib.parse import urlsplit


def allow_sockets(count):
    """Raises this process's descriptor limit so the test can hold `count` sockets."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = min(hard, max(soft, count + 256))
    resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))
    return wanted


def resident_mb(pid, field="VmRSS"):
    """The process's resident memory (VmRSS) or its peak (VmHWM) in MB."""
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    return 0.0


def attacker_address(group, i, per_address):
    return f"127.0.{group}.{i // per_address + 1}"


class HeldConnections:
    """`count` connections that send `GET /` and then one header byte every `byte_every` s
    (slowloris), or nothing at all (`byte_every` None); dropped ones are opened again."""

    def __init__(self, origin, count, group, per_address=10, byte_every=None):
        self.host, self.port = origin
        self.count, self.group, self.per_address = count, group, per_address
        self.byte_every = byte_every
        self.stop = threading.Event()
        self.reopened = 0
        self.thread = threading.Thread(target=self.run, daemon=True)

    def open(self, i):
        s = socket.socket()
        s.setblocking(False)
        s.bind((attacker_address(self.group, i, self.per_address), 0))
        try:
            s.connect((self.host, self.port))
        except BlockingIOError:
            pass
        return s

    def run(self):
        sockets = [self.open(i) for i in range(self.count)]
        started = [False] * self.count
        selector = selectors.DefaultSelector()
        for i, s in enumerate(sockets):
            selector.register(s, selectors.EVENT_READ, i)
        next_byte = time.monotonic()
        while not self.stop.is_set():
            for key, _ in selector.select(timeout=0.2):
                i = key.data
                try:
                    if key.fileobj.recv(65536):
                        continue
                except OSError:
                    pass
                # Dropped by the server: come again, as an attacker would.
                selector.unregister(key.fileobj)
                key.fileobj.close()
                sockets[i] = self.open(i)
                started[i] = False
                self.reopened += 1
                selector.register(sockets[i], selectors.EVENT_READ, i)
            if self.byte_every is not None and time.monotonic() >= next_byte:
                next_byte = time.monotonic() + self.byte_every
                for i, s in enumerate(sockets):
                    try:
                        s.send(b"X-a: b\r\n"[:1] if started[i] else b"GET / HTTP/1.1\r\n")
                        started[i] = True
                    except OSError:
                        pass
        for s in sockets:
            s.close()

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join(timeout=30)


def student_seconds(url, source="127.0.0.1", timeout=30):
    """Time for a new student's page and scan.json, on a fresh connection; None when refused
    or not answered within `timeout`."""
    parts = urlsplit(url)
    start = time.monotonic()
    try:
        connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=timeout,
                                                source_address=(source, 0))
        for resource_path in ["", "scan.json"]:
            connection.request("GET", parts.path + resource_path)
            reply = connection.getresponse()
            reply.read()
            if reply.status != 200:
                return None
        connection.close()
    except (OSError, http.client.HTTPException):
        return None
    return time.monotonic() - start


def range_bomb(url, clients=8, ranges=1000):
    """`clients` requests at once for chart.js in `ranges` overlapping byte ranges; the bytes
    each got."""
    parts = urlsplit(url)
    header = "bytes=0-" + ",0-" * (ranges - 1)
    got = [0] * clients

    def one(i):
        try:
            connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=60,
                                                    source_address=(f"127.0.3.{i + 1}", 0))
            connection.request("GET", parts.path + "chart.js", headers={"Range": header})
            got[i] = len(connection.getresponse().read())
            connection.close()
        except (OSError, http.client.HTTPException):
            pass

    threads = [threading.Thread(target=one, args=(i,)) for i in range(clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join(timeout=120)
    return got
