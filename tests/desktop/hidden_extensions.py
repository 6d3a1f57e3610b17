"""An X server as a client sees it when the server lacks some extensions, or speaks an older
XInput: the filter of one connection through a display name of the case's own (HeldDisplay).

Everything passes through unchanged but:
- a QueryExtension for a hidden extension's name asks the server for a name no server has (of the
  same length, so the request keeps its size and place): the server itself answers "absent", and
  no reply is rewritten;
- the reply to a ListExtensions lists no hidden name (the request's sequence number noted, the
  reply told by it);
- with `xinput` (major, minor), an XIQueryVersion asks the server for that version at most: the
  server then treats the client as one that speaks it (XInput 2.0 sends no raw event while another
  client holds a grab), and the toolkit learns that version from the server's own answer.

The X protocol of a connection: the client's setup (its byte order first), then requests, each
with its length in 4-byte units at bytes 2-3 (0: BIG-REQUESTS, the length in the 4 bytes after),
numbered 1, 2, ... (16 bits on the wire); the server's setup reply (8 bytes and its length), then
errors, replies and events of 32 bytes, a reply and a generic event (35) longer by their length
at bytes 4-7.
"""

import struct

QUERY_EXTENSION = 98
LIST_EXTENSIONS = 99
GENERIC_EVENT = 35
XI_QUERY_VERSION = 47
XINPUT = b"XInputExtension"


class ExtensionFilter:
    def __init__(self, hide=(), xinput=None):
        self.hide = {name.encode() if isinstance(name, str) else name for name in hide}
        self.xinput = xinput
        self.order = None  # "<" or ">", from the client's first byte
        self.client = _Stream(self._client_setup, self._request, self._request_whole)
        self.server = _Stream(self._server_setup, self._server_message, self._message_whole)
        self.sequence = 0
        self.lists = set()  # sequence numbers (16 bits) of ListExtensions asked
        self.xinput_query = None  # the sequence number of the QueryExtension for XInput
        self.xinput_opcode = None

    def from_client(self, data):
        return self.client.feed(data)

    def from_server(self, data):
        return self.server.feed(data)

    # ---- the client's side ----

    def _client_setup(self, buf):
        """The setup's size, or None until the header has come."""
        if len(buf) < 12:
            return None
        self.order = "<" if buf[0] == 0x6C else ">"
        name, data = struct.unpack(self.order + "HH", bytes(buf[6:10]))
        return 12 + _pad(name) + _pad(data), False

    def _request(self, buf):
        """A request's size, and whether it is to be held whole (one that may be rewritten)."""
        if len(buf) < 4:
            return None
        length = struct.unpack(self.order + "H", bytes(buf[2:4]))[0]
        if length == 0:
            if len(buf) < 8:
                return None
            length = struct.unpack(self.order + "I", bytes(buf[4:8]))[0]
        self.sequence = (self.sequence + 1) & 0xFFFF
        opcode = buf[0]
        if opcode == LIST_EXTENSIONS and self.hide:
            self.lists.add(self.sequence)
        whole = opcode == QUERY_EXTENSION or (
            self.xinput is not None and self.xinput_opcode is not None and opcode == self.xinput_opcode)
        return 4 * length, whole

    def _request_whole(self, request):
        opcode = request[0]
        if opcode == QUERY_EXTENSION and len(request) >= 8:
            n = struct.unpack(self.order + "H", bytes(request[4:6]))[0]
            name = bytes(request[8:8 + n])
            if name in self.hide:
                request[8:8 + n] = b"_" * n
            elif name == XINPUT and self.xinput is not None:
                self.xinput_query = self.sequence
        elif opcode == self.xinput_opcode and request[1] == XI_QUERY_VERSION and len(request) >= 8:
            major, minor = struct.unpack(self.order + "HH", bytes(request[4:8]))
            if (major, minor) > tuple(self.xinput):
                request[4:8] = struct.pack(self.order + "HH", *self.xinput)
        return request

    # ---- the server's side ----

    def _server_setup(self, buf):
        if len(buf) < 8:
            return None
        return 8 + 4 * struct.unpack(self.order + "H", bytes(buf[6:8]))[0], False

    def _server_message(self, buf):
        if len(buf) < 32:
            return None
        kind = buf[0]
        size = 32
        if kind == 1 or kind == GENERIC_EVENT:
            size += 4 * struct.unpack(self.order + "I", bytes(buf[4:8]))[0]
        whole = False
        if kind == 1:
            sequence = struct.unpack(self.order + "H", bytes(buf[2:4]))[0]
            whole = sequence in self.lists or sequence == self.xinput_query
        return size, whole

    def _message_whole(self, reply):
        sequence = struct.unpack(self.order + "H", bytes(reply[2:4]))[0]
        if sequence == self.xinput_query:
            self.xinput_query = None
            if reply[8]:
                self.xinput_opcode = reply[9]
            return reply
        self.lists.discard(sequence)
        names, at = [], 32
        for _ in range(reply[1]):
            n = reply[at]
            names.append(bytes(reply[at + 1:at + 1 + n]))
            at += 1 + n
        kept = [name for name in names if name not in self.hide]
        body = b"".join(bytes([len(name)]) + name for name in kept)
        body += b"\0" * (-len(body) % 4)
        head = bytearray(reply[:32])
        head[1] = len(kept)
        head[4:8] = struct.pack(self.order + "I", len(body) // 4)
        return head + body


class _Stream:
    """One direction of a connection: the first message sized by `first(buf)`, the others by
    `rest(buf)` (None until the bytes come that tell; else the size and whether the message is
    held until whole and passed on as `whole(message)` returns it); the others pass on as they
    come."""

    def __init__(self, first, rest, whole):
        self.sizer = first
        self.rest = rest
        self.whole = whole
        self.buf = bytearray()
        self.left = 0  # bytes of the current message still to pass unheld
        self.held = None  # the size of the message being held whole

    def feed(self, data):
        out = bytearray()
        self.buf += data
        while self.buf:
            if self.left:
                take = min(self.left, len(self.buf))
                out += self.buf[:take]
                del self.buf[:take]
                self.left -= take
                continue
            if self.held is not None:
                if len(self.buf) < self.held:
                    break
                message = self.buf[:self.held]
                del self.buf[:self.held]
                self.held = None
                out += self.whole(message)
                continue
            sized = self.sizer(self.buf)
            if sized is None:
                break
            self.sizer = self.rest
            size, whole = sized
            if whole:
                self.held = size
            else:
                self.left = size
        return bytes(out)


def _pad(n):
    return n + (-n % 4)
