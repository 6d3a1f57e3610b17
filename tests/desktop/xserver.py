"""The harness's own line to the X server, through libX11 and libXtst (ctypes).

`Connection` reads windows the way xwininfo, xprop and xdotool's search do, without a process
for each question: a case polls the state of its windows many times a second, and several
cases run side by side.

Three watchers see what the command-line tools cannot, each on connections of its own in a thread
of its own:

`MapRequests` records every MapWindow request that any client sends (the RECORD extension). A
program's window that it has asked to map, while the window manager is stopped, stays unmapped
(the window manager holds the map until it runs again), so this is the one sign that the
program has shown its window and now waits for the window manager. The same holds for a window
already shown that the program asks to activate (_NET_ACTIVE_WINDOW to the window manager, or
SetInputFocus where the manager takes no such request), which it records too. It also notes the key presses and the _NET_WM_PING messages and their answers,
each with the time at which the X server handled it: how long a program took from a key to its
map request, or to answer a ping, measured by the server's clock and not by when the harness got
to read it.

`MapEvents` notes the moment each top-level window is mapped (MapNotify), the way a user sees a
window come up: for timing a start or the opening of a dialog.

`RootChanges` records what happens to the root window's children (made, mapped, moved, taken into
a frame): where a window manager's frame stood when it was mapped, and every place it went to
after, as a user sees a window appear and move.

`Connection.ping` is a round trip to a program: the window's _NET_WM_PING, which a program
answers from its event loop once it has handled every event that came before it.
`Connection.make_window` makes windows of the harness's own: a probe for the window manager, a
window to stack others under, and an unmapped one whose moves the window manager carries out
in the order of its queue (a round trip to the window manager, `OwnWindow.move_through_wm`).

`KeyPresses` counts the presses of a key that reach a window, the X server's auto-repeats of a
key held down among them (which the RECORD extension does not see).

`send_key` types one key with its modifiers through the XTEST extension, in the calling thread:
the time before the call is the time of the key press.
"""

import ctypes
import select
import threading
import time

_x11 = ctypes.CDLL("libX11.so.6")
_xtst = ctypes.CDLL("libXtst.so.6")
_x11.XInitThreads()  # connections live in several threads (each used by one)

_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XKeysymToKeycode.restype = ctypes.c_ubyte
_x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XStringToKeysym.restype = ctypes.c_ulong
_x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
_x11.XFree.argtypes = [ctypes.c_void_p]
_x11.XGrabServer.argtypes = [ctypes.c_void_p]
_x11.XUngrabServer.argtypes = [ctypes.c_void_p]
_x11.XAutoRepeatOn.argtypes = [ctypes.c_void_p]
_x11.XAutoRepeatOff.argtypes = [ctypes.c_void_p]
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XGetAtomName.restype = ctypes.c_void_p
_x11.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XGetWindowProperty.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
    ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_void_p)]
_x11.XQueryTree.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
    ctypes.POINTER(ctypes.c_uint)]
_x11.XTranslateCoordinates.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
_x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                ctypes.POINTER(ctypes.c_int)]
_x11.XCreateSimpleWindow.restype = ctypes.c_ulong
_x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                     ctypes.c_ulong]
_x11.XQueryPointer.argtypes = [
    ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint)]
_x11.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XMoveWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int]
_x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                 ctypes.c_int, ctypes.c_int, ctypes.c_void_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.c_void_p]
_x11.XCheckTypedWindowEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_void_p]
_x11.XGetSelectionOwner.restype = ctypes.c_ulong
_x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int),
                ("depth", ctypes.c_int), ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
                ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.c_void_p)]


_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                      ctypes.POINTER(_WindowAttributes)]
class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_char * 96)]  # an XEvent's size


_DESTROY_IMAGE = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(_Image))
_IS_VIEWABLE = 2
_ANY_PROPERTY_TYPE = 0
_Z_PIXMAP = 2
_ALL_PLANES = 0xFFFFFFFF

_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XSetErrorHandler.restype = ctypes.c_void_p


@_ERROR_HANDLER
def _ignore_errors(display, event):
    return 0  # windows come and go while they are watched


_x11.XSetErrorHandler(_ignore_errors)


class _RecordInterceptData(ctypes.Structure):
    _fields_ = [("id_base", ctypes.c_ulong), ("server_time", ctypes.c_ulong),
                ("client_seq", ctypes.c_ulong), ("category", ctypes.c_int),
                ("client_swapped", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("data_len", ctypes.c_ulong)]


_RECORD_CALLBACK = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.POINTER(_RecordInterceptData))
_xtst.XRecordAllocRange.restype = ctypes.c_void_p
_xtst.XRecordCreateContext.restype = ctypes.c_ulong
_xtst.XRecordCreateContext.argtypes = [ctypes.c_void_p, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_void_p), ctypes.c_int]
_xtst.XRecordEnableContextAsync.argtypes = [ctypes.c_void_p, ctypes.c_ulong, _RECORD_CALLBACK,
                                            ctypes.c_void_p]
_xtst.XRecordProcessReplies.argtypes = [ctypes.c_void_p]
_xtst.XRecordDisableContext.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xtst.XRecordFreeContext.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_xtst.XRecordFreeData.argtypes = [ctypes.POINTER(_RecordInterceptData)]
_xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

_X_MAP_WINDOW, _X_SEND_EVENT, _X_SET_INPUT_FOCUS = 8, 25, 42  # core requests
_KEY_PRESS = 2
_KEY_PRESS_MASK = 1
_SHIFT_MASK = 1  # the Shift bit of an input event's state
_RECORD_ALL_CLIENTS = 3
_RECORD_FROM_SERVER, _RECORD_FROM_CLIENT = 0, 1
_RECORD_FROM_SERVER_TIME, _RECORD_FROM_CLIENT_TIME = 1, 2  # datum flags: the server's times
_RECORD_START_OF_DATA = 4
_RECORD_END_OF_DATA = 5
_CREATE_NOTIFY, _DESTROY_NOTIFY, _UNMAP_NOTIFY, _MAP_NOTIFY = 16, 17, 18, 19
_REPARENT_NOTIFY, _CONFIGURE_NOTIFY, _CLIENT_MESSAGE = 21, 22, 33
_STRUCTURE_NOTIFY, _SUBSTRUCTURE_NOTIFY, _SUBSTRUCTURE_REDIRECT = 1 << 17, 1 << 19, 1 << 20
_PROP_MODE_REPLACE = 0
_US_POSITION, _US_SIZE = 1, 2  # WM_NORMAL_HINTS flags
NORMAL_STATE, ICONIC_STATE = 1, 3  # WM_STATE


class WatchError(Exception):
    pass


def _open(display):
    handle = _x11.XOpenDisplay(display.encode())
    if not handle:
        raise WatchError("cannot open display %s" % display)
    return handle


class Connection:
    """One connection to a display, for questions asked from one thread. Windows that are gone
    read as None or as empty: the X errors are ignored."""

    def __init__(self, display):
        self.handle = _open(display)
        self.root = _x11.XDefaultRootWindow(self.handle)
        self._atoms = {}
        self._names = {}

    def close(self):
        if self.handle:
            _x11.XCloseDisplay(self.handle)
            self.handle = None

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = _x11.XInternAtom(self.handle, name.encode(), 0)
        return self._atoms[name]

    def atom_name(self, atom):
        if atom not in self._names:
            text = _x11.XGetAtomName(self.handle, atom)
            self._names[atom] = ctypes.string_at(text).decode() if text else str(atom)
            if text:
                _x11.XFree(text)
        return self._names[atom]

    def prop(self, win, name):
        """A property of a window as (type name, format, [items] or bytes); None when the window
        has no such property (or is gone)."""
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after = ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = _x11.XGetWindowProperty(
            self.handle, win, self.atom(name), 0, 1 << 16, 0, _ANY_PROPERTY_TYPE,
            ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
            ctypes.byref(data))
        try:
            if status != 0 or not kind.value:
                return None
            if fmt.value == 8:
                value = ctypes.string_at(data, count.value)
            elif fmt.value == 16:
                value = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_short))[:count.value])
            else:  # format 32 comes as longs
                value = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
            return self.atom_name(kind.value), fmt.value, value
        finally:
            if data:
                _x11.XFree(data)

    def cardinals(self, win, name):
        found = self.prop(win, name)
        return found[2] if found and found[1] == 32 else None

    def atoms(self, win, name):
        """The names of the atoms a property lists ([] when it has none)."""
        found = self.prop(win, name)
        if not found or found[0] != "ATOM":
            return []
        return [self.atom_name(a) for a in found[2]]

    def title(self, win):
        found = self.prop(win, "_NET_WM_NAME") or self.prop(win, "WM_NAME")
        if not found or found[1] != 8:
            return None
        return found[2].decode("utf-8", "replace")

    def pid(self, win):
        values = self.cardinals(win, "_NET_WM_PID")
        return values[0] if values else None

    def children(self, win):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        items, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not _x11.XQueryTree(self.handle, win, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(items), ctypes.byref(count)):
            return []
        try:
            return list(items[:count.value])
        finally:
            if items:
                _x11.XFree(items)

    def windows(self, pid=None, title=None, viewable=False):
        """The top-level windows of a process, by _NET_WM_PID (of any process when pid is None),
        with this exact title when one is given; only those that are viewable when asked.
        Top-level windows are the root window's children (windows not managed, or not yet:
        popups, windows before their first map) and the window manager's clients
        (_NET_CLIENT_LIST, each inside its frame; the windows with WM_STATE inside the frames
        where the manager keeps no such list)."""
        found = []
        candidates = set(self.children(self.root))
        # A client list left behind by a window manager that died is no one's.
        managed = self.cardinals(self.root, "_NET_CLIENT_LIST") if self.ewmh_manager() else None
        if managed is None:
            # A window manager without a client list: its clients are the windows with WM_STATE
            # inside its frames (two levels down at most, a frame and a window inside it).
            for top in list(candidates):
                for child in self.children(top):
                    candidates.update(w for w in [child] + self.children(child)
                                      if self.prop(w, "WM_STATE"))
        candidates.update(managed or [])
        for win in candidates:
            if pid is not None and self.pid(win) != pid:
                continue
            if title is not None and self.title(win) != title:
                continue
            if viewable and not (self.info(win) or {}).get("viewable"):
                continue
            found.append(win)
        return sorted(found)

    def ewmh_manager(self):
        """Whether a window manager that keeps EWMH state runs: the root window names its check
        window, and that window names itself (one that has died leaves the root window's
        property behind, naming a window id that may have been given out again)."""
        check = self.cardinals(self.root, "_NET_SUPPORTING_WM_CHECK")
        return bool(check) and self.cardinals(check[0], "_NET_SUPPORTING_WM_CHECK") == check[:1]

    def info(self, win):
        """{'viewable', 'x', 'y', 'width', 'height'} of a window, x and y on the screen; None
        once it is gone."""
        attributes = _WindowAttributes()
        if not _x11.XGetWindowAttributes(self.handle, win, ctypes.byref(attributes)):
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not _x11.XTranslateCoordinates(self.handle, win, self.root, 0, 0, ctypes.byref(x),
                                          ctypes.byref(y), ctypes.byref(child)):
            return None
        return {"viewable": attributes.map_state == _IS_VIEWABLE, "x": x.value, "y": y.value,
                "width": attributes.width, "height": attributes.height}

    def geometry(self, win):
        """(x, y, width, height) of a window in its parent, its border excluded, as a
        ConfigureNotify tells it; None once it is gone."""
        attributes = _WindowAttributes()
        if not _x11.XGetWindowAttributes(self.handle, win, ctypes.byref(attributes)):
            return None
        return (attributes.x, attributes.y, attributes.width, attributes.height)

    def pointer(self):
        """Where the mouse pointer stands on the screen, (x, y)."""
        root, child = ctypes.c_ulong(), ctypes.c_ulong()
        x, y, wx, wy, mask = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint()
        _x11.XQueryPointer(self.handle, self.root, ctypes.byref(root), ctypes.byref(child),
                           ctypes.byref(x), ctypes.byref(y), ctypes.byref(wx), ctypes.byref(wy),
                           ctypes.byref(mask))
        return x.value, y.value

    def top_at(self, x, y):
        """The child of the root window that the screen shows at (x, y) (a frame, or a window
        nobody frames); 0 where the bare root window shows."""
        dx, dy, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        _x11.XTranslateCoordinates(self.handle, self.root, self.root, x, y, ctypes.byref(dx),
                                   ctypes.byref(dy), ctypes.byref(child))
        return child.value

    def parent(self, win):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        items, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not _x11.XQueryTree(self.handle, win, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(items), ctypes.byref(count)):
            return None
        if items:
            _x11.XFree(items)
        return parent.value

    def wm_state(self, win):
        """WM_STATE, which the window manager keeps on each window it manages: NORMAL_STATE,
        ICONIC_STATE, 0 (withdrawn) or None (not managed, or not yet)."""
        values = self.cardinals(win, "WM_STATE")
        return values[0] if values else None

    def tree_frame(self, win):
        """(left, right, top, bottom) of the frame around a window as the window tree shows it:
        the window's ancestor that is a child of the root window, borders included. For a window
        manager that does not publish _NET_FRAME_EXTENTS; None while the window has no frame."""
        top = self.top_level(win)
        if top is None or top == win:
            return None
        client, outer = self.info(win), _WindowAttributes()
        if client is None or not _x11.XGetWindowAttributes(self.handle, top,
                                                           ctypes.byref(outer)):
            return None
        width = outer.width + 2 * outer.border_width
        height = outer.height + 2 * outer.border_width
        return (client["x"] - outer.x, outer.x + width - client["x"] - client["width"],
                client["y"] - outer.y, outer.y + height - client["y"] - client["height"])

    def top_level(self, win):
        """The window's ancestor that is a child of the root window (its frame, for a window
        that a window manager has framed; the window itself else); None once it is gone."""
        while True:
            up = self.parent(win)
            if up is None or up == self.root:
                return None if up is None else win
            win = up

    def stacking(self, wins):
        """The windows given, bottom to top as the screen shows them: by the places of their
        frames among the root window's children (whatever list a window manager keeps)."""
        order = {w: i for i, w in enumerate(self.children(self.root))}
        places = {win: order.get(self.top_level(win)) for win in wins}
        return sorted((w for w in wins if places[w] is not None), key=places.get)

    def ping(self, win, limit):
        """A round trip to the program that owns a window: sends it _NET_WM_PING and waits until
        the answer comes back to the root window. A program answers from its event loop, in the
        order of its events: once it has, it has handled every event sent to it before (and
        sent every request it made meanwhile). True once answered; True at once for a window
        that does not take pings; False when the limit passes first."""
        if "_NET_WM_PING" not in self.atoms(win, "WM_PROTOCOLS"):
            _x11.XSync(self.handle, 0)
            return True
        self._pings = getattr(self, "_pings", 0) + 1
        stamp = 0x5A000000 + self._pings  # stands in for the timestamp, to know the answer by
        self.last_ping = stamp  # for MapRequests.ping_time
        protocols, ping = self.atom("WM_PROTOCOLS"), self.atom("_NET_WM_PING")
        # The answer goes to the root window for the window manager's redirect and for those
        # who watch the root's structure (some toolkits) or its children's (others).
        _x11.XSelectInput(self.handle, self.root, _STRUCTURE_NOTIFY | _SUBSTRUCTURE_NOTIFY)
        try:
            self.send_protocol(win, "_NET_WM_PING", stamp)
            fd = _x11.XConnectionNumber(self.handle)
            deadline = time.monotonic() + limit
            answer = _ClientMessage()
            while True:
                while _x11.XCheckTypedWindowEvent(self.handle, self.root, _CLIENT_MESSAGE,
                                                  ctypes.byref(answer)):
                    if (answer.message_type == protocols and answer.data[0] == ping
                            and answer.data[1] == stamp):
                        return True
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                select.select([fd], [], [], min(left, 0.05))
                _x11.XPending(self.handle)  # reads what has come
        finally:
            _x11.XSelectInput(self.handle, self.root, 0)
            _x11.XSync(self.handle, 1)  # and drops the root's other events

    def send_protocol(self, win, name, stamp=0):
        """Sends a window's owner one of the WM_PROTOCOLS messages (WM_DELETE_WINDOW, as a
        window manager's close does; _NET_WM_PING), as the window manager sends them."""
        message = _ClientMessage(type=_CLIENT_MESSAGE, window=win,
                                 message_type=self.atom("WM_PROTOCOLS"), format=32)
        message.data[:] = [self.atom(name), stamp, win, 0, 0]
        _x11.XSendEvent(self.handle, win, 0, 0, ctypes.byref(message))
        _x11.XFlush(self.handle)

    def ask_wm(self, win, message, data):
        """Sends the window manager a request about a window (a ClientMessage to the root
        window, as pagers and taskbars send theirs), `data` at most five numbers."""
        request = _ClientMessage(type=_CLIENT_MESSAGE, window=win, message_type=self.atom(message),
                                 format=32)
        request.data[:] = (list(data) + [0] * 5)[:5]
        _x11.XSendEvent(self.handle, self.root, 0, _SUBSTRUCTURE_NOTIFY | _SUBSTRUCTURE_REDIRECT,
                        ctypes.byref(request))
        _x11.XFlush(self.handle)

    def make_window(self, name=None, place=None, size=(10, 10)):
        """A top-level window of the harness's own (unmapped until OwnWindow.map): named as given
        (WM_NAME), and standing where given (x, y) as the user placed it."""
        x, y = place or (0, 0)
        win = _x11.XCreateSimpleWindow(self.handle, self.root, x, y, size[0], size[1], 0, 0,
                                       0xFFFFFF)
        if name is not None:
            text = name.encode()
            _x11.XChangeProperty(self.handle, win, self.atom("WM_NAME"), self.atom("STRING"), 8,
                                 _PROP_MODE_REPLACE, text, len(text))
        if place is not None:
            hints = (ctypes.c_long * 18)(_US_POSITION | _US_SIZE, x, y, size[0], size[1])
            _x11.XChangeProperty(self.handle, win, self.atom("WM_NORMAL_HINTS"),
                                 self.atom("WM_SIZE_HINTS"), 32, _PROP_MODE_REPLACE, hints, 18)
        _x11.XFlush(self.handle)
        return OwnWindow(self, win)

    def selection_owner(self, name):
        """The window that owns a selection (such as _NET_SYSTEM_TRAY_S0, the notification area of
        the first screen); 0 while no client owns it."""
        return _x11.XGetSelectionOwner(self.handle, self.atom(name))

    def descendants(self, win):
        """Every window inside a window, at any depth (the window itself not included)."""
        found, todo = [], self.children(win)
        while todo:
            child = todo.pop()
            found.append(child)
            todo.extend(self.children(child))
        return found

    def focus(self):
        win, revert = ctypes.c_ulong(), ctypes.c_int()
        _x11.XGetInputFocus(self.handle, ctypes.byref(win), ctypes.byref(revert))
        return win.value

    def pixels(self, win):
        """The window's contents as (width, height, rgb bytes), of the part of it on the screen;
        None when it cannot be read (gone, not viewable or off the screen)."""
        info = self.info(win)
        screen = self.info(self.root)
        if not info or not info["viewable"] or not screen:
            return None
        # Only what lies on the screen can be read.
        left, top = max(0, -info["x"]), max(0, -info["y"])
        width = min(info["width"], screen["width"] - info["x"]) - left
        height = min(info["height"], screen["height"] - info["y"]) - top
        if width <= 0 or height <= 0:
            return None
        pointer = _x11.XGetImage(self.handle, win, left, top, width, height, _ALL_PLANES,
                                 _Z_PIXMAP)
        if not pointer:
            return None
        image = ctypes.cast(pointer, ctypes.POINTER(_Image))
        try:
            item = image.contents
            if item.bits_per_pixel != 32 or item.byte_order != 0:
                raise WatchError("a screen of %d bits a pixel is not read" % item.bits_per_pixel)
            raw = ctypes.string_at(item.data, item.bytes_per_line * height)
            if item.bytes_per_line != width * 4:
                raw = b"".join(raw[y * item.bytes_per_line:y * item.bytes_per_line + width * 4]
                               for y in range(height))
            rgb = bytearray(width * height * 3)
            rgb[0::3], rgb[1::3], rgb[2::3] = raw[2::4], raw[1::4], raw[0::4]  # from BGRX
            return width, height, bytes(rgb)
        finally:
            # XDestroyImage is a macro for the image's own destroy function.
            _DESTROY_IMAGE(image.contents.destroy_image)(image)


class OwnWindow:
    """A window made by Connection.make_window."""

    def __init__(self, conn, win):
        self.conn = conn
        self.win = win
        self._moves = 0

    def map(self):
        _x11.XMapWindow(self.conn.handle, self.win)
        _x11.XFlush(self.conn.handle)

    def destroy(self):
        if self.win and self.conn.handle:
            _x11.XDestroyWindow(self.conn.handle, self.win)
            _x11.XSync(self.conn.handle, 0)
        self.win = 0

    # How many places off the screen the moves of move_through_wm go to in turn.
    MOVE_PLACES = 1000

    def move_through_wm(self, limit):
        """A round trip to the window manager, on a window that is never mapped: a move of a
        top-level window goes to the window manager, which carries it out (every manager does
        for a window it does not manage) once it has handled what was queued for it before.
        True once the window stands at its new place; False when the limit passes first.

        Each move goes to a place the window was not moved to by any of the moves just before
        it: one that follows a move the window manager has not carried out yet (the limit
        passed) waits for the manager to carry out both, never for a place the window stood at
        before them (with two places in turn, the window would stand at the next one already,
        and a stalled manager would count as having answered)."""
        self._moves += 1
        x = -100 - self._moves % self.MOVE_PLACES
        _x11.XMoveWindow(self.conn.handle, self.win, x, -100)
        _x11.XFlush(self.conn.handle)
        deadline = time.monotonic() + limit
        while True:
            info = self.conn.info(self.win)
            if info and info["x"] == x:
                return True
            if time.monotonic() > deadline:
                return False
            time.sleep(0.005)


class ServerGrab:
    """A client of its own that can hold the whole X server (GrabServer), as a window manager or
    a screen grabber does for a while: until release() (or close(), the connection's end) the
    server answers no other client, and takes no new client's connection in. Meanwhile the
    harness asks the server nothing on its other connections, which would wait with the rest."""

    def __init__(self, display):
        self.handle = _open(display)
        self.held = False

    def grab(self):
        """Holds the server; returns once the server has granted it."""
        _x11.XGrabServer(self.handle)
        _x11.XSync(self.handle, 0)
        self.held = True

    def release(self):
        if self.held:
            _x11.XUngrabServer(self.handle)
            _x11.XSync(self.handle, 0)
            self.held = False

    def close(self):
        if self.handle:
            self.release()
            _x11.XCloseDisplay(self.handle)
            self.handle = None


class _Watcher:
    """A thread that serves one X connection until stop()."""

    def __init__(self, display):
        self.display = display
        self.lock = threading.Lock()
        self.ready = threading.Event()
        self.stopping = threading.Event()
        self.failure = None
        self.thread = threading.Thread(target=self._guarded, daemon=True)

    def start(self, limit=60.0):
        """Starts the watch and returns once it runs; the limit only ends a start that never
        comes, generous for a busy machine."""
        self.thread.start()
        if not self.ready.wait(limit) or self.failure:
            self.stop()
            raise WatchError(self.failure or "the X watcher did not start")
        return self

    def stop(self):
        self.stopping.set()
        if self.thread.is_alive():
            self.thread.join(5)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def _guarded(self):
        try:
            self._run()
        except Exception as error:  # reported by start()
            self.failure = str(error)
            self.ready.set()

    def _serve(self, connection, handle):
        """Handles the connection's input until stop() (handle() reads what has come)."""
        fd = _x11.XConnectionNumber(connection)
        while not self.stopping.is_set():
            handle()
            select.select([fd], [], [], 0.05)


def server_ms(later, earlier):
    """Milliseconds from one X server time to a later one (the server's clock wraps at 2**32)."""
    return ((later - earlier + 2**31) % 2**32) - 2**31


class MapRequests(_Watcher):
    """Records, from start() on, the windows that any client asks to map, the key presses and
    the _NET_WM_PING messages sent to windows and their answers, with the X server's times."""

    def __init__(self, display):
        super().__init__(display)
        self.mapped = {}  # window id -> monotonic time of its first MapWindow request
        self._map_times = {}  # window id -> server time of that request
        self._presses = []  # server times of the key presses, in order
        self._pings = {}  # ping stamp -> [server time sent, server time answered or None]
        self._activations = {}  # window id -> activation requests (_NET_ACTIVE_WINDOW) for it

    def asked(self, win):
        with self.lock:
            return win in self.mapped

    def asked_at(self, win):
        """The server time of the window's first MapWindow request (None before it)."""
        with self.lock:
            return self._map_times.get(win)

    def activations(self, win):
        """How many times a client has asked the window manager to activate the window."""
        with self.lock:
            return self._activations.get(win, 0)

    def presses(self):
        """The server times of the key presses recorded so far."""
        with self.lock:
            return list(self._presses)

    def ping_time(self, stamp):
        """Milliseconds from a ping (Connection.last_ping) to its answer, by the server's
        clock; None while it is not recorded as answered."""
        with self.lock:
            sent, answered = self._pings.get(stamp, (None, None))
        return None if sent is None or answered is None else server_ms(answered, sent)

    def _run(self):
        control, data = _open(self.display), _open(self.display)
        context = 0
        ended = threading.Event()
        try:
            protocols = _x11.XInternAtom(control, b"WM_PROTOCOLS", 0)
            ping = _x11.XInternAtom(control, b"_NET_WM_PING", 0)
            active = _x11.XInternAtom(control, b"_NET_ACTIVE_WINDOW", 0)
            root = _x11.XDefaultRootWindow(control)
            # Three ranges: core_requests (the first member) MapWindow; SendEvent, with
            # device_events (at byte 18) the key presses; SetInputFocus.
            maps, sends, focus = (_xtst.XRecordAllocRange(), _xtst.XRecordAllocRange(),
                                  _xtst.XRecordAllocRange())
            if not maps or not sends or not focus:
                raise WatchError("XRecordAllocRange failed")
            ctypes.memmove(maps, bytes([_X_MAP_WINDOW, _X_MAP_WINDOW]), 2)
            ctypes.memmove(sends, bytes([_X_SEND_EVENT, _X_SEND_EVENT]), 2)
            ctypes.memmove(sends + 18, bytes([_KEY_PRESS, _KEY_PRESS]), 2)
            ctypes.memmove(focus, bytes([_X_SET_INPUT_FOCUS, _X_SET_INPUT_FOCUS]), 2)
            clients = (ctypes.c_ulong * 1)(_RECORD_ALL_CLIENTS)
            spans = (ctypes.c_void_p * 3)(maps, sends, focus)
            context = _xtst.XRecordCreateContext(
                control, _RECORD_FROM_SERVER_TIME | _RECORD_FROM_CLIENT_TIME, clients, 1, spans, 3)
            _x11.XSync(control, 0)
            if not context:
                raise WatchError("the X server has no RECORD extension")

            @_RECORD_CALLBACK
            def note(closure, record):
                item = record.contents
                if item.category == _RECORD_START_OF_DATA:
                    self.ready.set()
                elif item.category == _RECORD_END_OF_DATA:
                    ended.set()
                elif item.category == _RECORD_FROM_SERVER and item.data_len >= 1:
                    if item.data[0] & 0x7F == _KEY_PRESS:
                        with self.lock:
                            self._presses.append(item.server_time)
                elif item.category == _RECORD_FROM_CLIENT and item.data_len >= 2:
                    raw = bytes(item.data[0:min(item.data_len, 11) * 4])
                    order = "big" if item.client_swapped else "little"

                    def word(at):
                        return int.from_bytes(raw[at:at + 4], order)

                    if raw[0] == _X_MAP_WINDOW:
                        with self.lock:
                            if word(4) not in self.mapped:
                                self.mapped[word(4)] = time.monotonic()
                                self._map_times[word(4)] = item.server_time
                    elif (raw[0] == _X_SEND_EVENT and len(raw) == 44
                          and raw[12] & 0x7F == _CLIENT_MESSAGE and word(20) == protocols
                          and word(24) == ping):
                        # A ping goes to the program's window; its answer, the same message,
                        # back to the root window.
                        with self.lock:
                            times = self._pings.setdefault(word(28), [None, None])
                            times[1 if word(4) == root else 0] = item.server_time
                    elif (raw[0] == _X_SET_INPUT_FOCUS or (
                            raw[0] == _X_SEND_EVENT and len(raw) == 44
                            and raw[12] & 0x7F == _CLIENT_MESSAGE and word(20) == active)):
                        # The window to activate: the focus window of SetInputFocus, the
                        # message's window of _NET_ACTIVE_WINDOW.
                        win = word(4) if raw[0] == _X_SET_INPUT_FOCUS else word(16)
                        with self.lock:
                            self._activations[win] = self._activations.get(win, 0) + 1
                _xtst.XRecordFreeData(record)

            if not _xtst.XRecordEnableContextAsync(data, context, note, None):
                raise WatchError("XRecordEnableContextAsync failed")
            self._serve(data, lambda: _xtst.XRecordProcessReplies(data))
        finally:
            # The data connection serves nothing else while the recording runs: end it (the
            # server then sends the end of the data) before the connection can be closed.
            if context:
                _xtst.XRecordDisableContext(control, context)
                _x11.XSync(control, 0)
                fd = _x11.XConnectionNumber(data)
                deadline = time.monotonic() + 2
                while self.ready.is_set() and not ended.is_set() and time.monotonic() < deadline:
                    _xtst.XRecordProcessReplies(data)
                    select.select([fd], [], [], 0.05)
                _xtst.XRecordFreeContext(control, context)
            _x11.XCloseDisplay(control)
            _x11.XCloseDisplay(data)


class _RootWatcher(_Watcher):
    """A watcher of the root window's SubstructureNotify: what happens to its children, each event
    handed to _event(connection, kind, window, number, now)."""

    def _run(self):
        connection = _open(self.display)
        try:
            root = _x11.XDefaultRootWindow(connection)
            _x11.XSelectInput(connection, root, _SUBSTRUCTURE_NOTIFY)
            _x11.XSync(connection, 0)
            self.ready.set()
            event = ctypes.create_string_buffer(192)  # an XEvent

            def number(offset, size=4, signed=True):
                return int.from_bytes(event.raw[offset:offset + size], "little", signed=signed)

            def read():
                while _x11.XPending(connection):
                    _x11.XNextEvent(connection, event)
                    # 64-bit Xlib: the event window (or the parent) at 32, the window at 40, then
                    # the kind's own fields.
                    self._event(connection, number(0), number(40, 8, False), number,
                                time.monotonic())

            self._serve(connection, read)
        finally:
            _x11.XCloseDisplay(connection)


class MapEvents(_RootWatcher):
    """Notes when each window made at the top level from start() on is mapped (the client's own
    window, not the frame a window manager puts around it)."""

    def __init__(self, display):
        super().__init__(display)
        self.maps = []  # (monotonic time, window id), in the order they came

    def since(self, moment):
        """The windows mapped after a moment, as [(time, window)]."""
        with self.lock:
            return [(t, w) for t, w in self.maps if t >= moment]

    def _event(self, connection, kind, win, number, now):
        if kind == _CREATE_NOTIFY:
            _x11.XSelectInput(connection, win, _STRUCTURE_NOTIFY)
            _x11.XFlush(connection)
        elif kind == _MAP_NOTIFY:
            with self.lock:
                self.maps.append((now, win))


class RootChanges(_RootWatcher):
    """Records, from start() on, what happens to the root window's children: each window made,
    mapped, unmapped, taken into a frame, moved or sized, and destroyed. A window manager's frame
    is such a child; so is a window the program made, until a window manager takes it into a
    frame. `frame_places` then tells where a frame stood when it was mapped and at every move
    after."""

    def __init__(self, display):
        super().__init__(display)
        # (kind, window, detail): kind "map", "unmap", "destroy" (detail None), "reparent"
        # (detail: the new parent, and the window's x and y in it), "configure" (made, moved or sized; detail: (x, y, width,
        # height) of the window, border excluded, in the root window).
        self.events = []

    def changes(self):
        with self.lock:
            return list(self.events)

    def _event(self, connection, kind, win, number, now):
        if kind == _MAP_NOTIFY:
            noted = ("map", win, None)
        elif kind in (_CREATE_NOTIFY, _CONFIGURE_NOTIFY):
            noted = ("configure", win, (number(48), number(52), number(56), number(60)))
        elif kind == _UNMAP_NOTIFY:
            noted = ("unmap", win, None)
        elif kind == _DESTROY_NOTIFY:
            noted = ("destroy", win, None)
        elif kind == _REPARENT_NOTIFY:
            noted = ("reparent", win, (number(48, 8, False), number(56), number(60)))
        else:
            return
        with self.lock:
            self.events.append(noted)

    def caught_up(self, conn, limit=60.0):
        """Returns once the watch has recorded every change the X server made before the call (it
        reads them on a thread of its own): a window of the harness's own, made and destroyed
        now through `conn`, is the last change it records."""
        own = conn.make_window()
        win = own.win
        own.destroy()
        deadline = time.monotonic() + limit
        while not any(kind == "destroy" and w == win for kind, w, _ in self.changes()):
            if time.monotonic() > deadline:
                raise WatchError("the watch of the root window's children fell behind")
            time.sleep(0.005)

    def frame_geometries(self, frame):
        """Where a root window child stood and its size when it was mapped, then every other
        place and size it was given after, as [(x, y, width, height)] starting with the one at
        the map (None when it was made before the watch began and not changed until the map);
        [] when it was not mapped."""
        geometry, geometries = None, None
        for kind, win, detail in self.changes():
            if win != frame:
                continue
            if kind == "configure":
                if geometries is None:
                    geometry = detail
                elif detail != geometries[-1]:
                    geometries.append(detail)
            elif kind == "map" and geometries is None:
                geometries = [geometry]
        return geometries or []


class KeyPresses(_Watcher):
    """Counts, from start() on, the presses of one key (an X keysym name) that the X server sends
    to a window (its own KeyPress, on a connection of its own: several clients can take one
    window's keys), and keeps the modifiers held as each came (its state)."""

    def __init__(self, display, win, name):
        super().__init__(display)
        self.win = win
        self.name = name
        self._states = []

    def count(self):
        with self.lock:
            return len(self._states)

    def shifted(self):
        """Whether Shift was held as each press came, in the order they came."""
        with self.lock:
            return [bool(state & _SHIFT_MASK) for state in self._states]

    def _run(self):
        connection = _open(self.display)
        try:
            code = _x11.XKeysymToKeycode(connection, _x11.XStringToKeysym(self.name.encode()))
            if not code:
                raise WatchError("no key for %r" % self.name)
            _x11.XSelectInput(connection, self.win, _KEY_PRESS_MASK)
            _x11.XSync(connection, 0)
            self.ready.set()
            event = ctypes.create_string_buffer(192)  # an XEvent

            def read():
                while _x11.XPending(connection):
                    _x11.XNextEvent(connection, event)
                    # 64-bit Xlib: the type first, a key event's state at 80 and keycode at 84.
                    if (int.from_bytes(event.raw[0:4], "little") == _KEY_PRESS
                            and int.from_bytes(event.raw[84:88], "little") == code):
                        with self.lock:
                            self._states.append(int.from_bytes(event.raw[80:84], "little"))

            self._serve(connection, read)
        finally:
            _x11.XCloseDisplay(connection)


def auto_repeat(display, on):
    """Turns the X server's auto-repeat of keys held down on or off (as `xset r on` does)."""
    connection = _open(display)
    try:
        (_x11.XAutoRepeatOn if on else _x11.XAutoRepeatOff)(connection)
        _x11.XSync(connection, 0)
    finally:
        _x11.XCloseDisplay(connection)


def tap_keycode(display, code):
    """Presses and releases the key of an X key code, whichever keysyms the layout gives it (a
    layout may give one keysym to several keys: the Japanese one a backslash to two)."""
    connection = _open(display)
    try:
        _xtst.XTestFakeKeyEvent(connection, code, 1, 0)
        _xtst.XTestFakeKeyEvent(connection, code, 0, 0)
        _x11.XSync(connection, 0)
    finally:
        _x11.XCloseDisplay(connection)


def _key_code(connection, name):
    """The X key code of a key named by its keysym (ctrl, alt and shift stand for the left
    modifier keys)."""
    aliases = {"ctrl": "Control_L", "alt": "Alt_L", "shift": "Shift_L"}
    sym = _x11.XStringToKeysym(aliases.get(name, name).encode())
    code = _x11.XKeysymToKeycode(connection, sym) if sym else 0
    if not code:
        raise WatchError("no key for %r" % name)
    return code


def key_events(display, *keys):
    """Presses ("+name") and lets go ("-name") keys, in order, in one batch of requests: the X
    server takes each right behind the one before, with none of an X tool's start or a wait
    between them in which it could act on its own meanwhile (repeat a key held down)."""
    connection = _open(display)
    try:
        events = [(_key_code(connection, key[1:]), key[0] == "+") for key in keys]
        for code, press in events:
            _xtst.XTestFakeKeyEvent(connection, code, 1 if press else 0, 0)
        _x11.XSync(connection, 0)
    finally:
        _x11.XCloseDisplay(connection)


def send_key(display, name):
    """Presses and releases a key such as "ctrl+q" (X keysym names joined by "+"; ctrl, alt and
    shift stand for the left modifier keys) and returns the monotonic time of the press."""
    connection = _open(display)
    try:
        codes = [_key_code(connection, part) for part in name.split("+")]
        for code in codes:
            _xtst.XTestFakeKeyEvent(connection, code, 1, 0)
        pressed = time.monotonic()
        _x11.XFlush(connection)
        for code in reversed(codes):
            _xtst.XTestFakeKeyEvent(connection, code, 0, 0)
        _x11.XSync(connection, 0)
        return pressed
    finally:
        _x11.XCloseDisplay(connection)

