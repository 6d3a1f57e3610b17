#!/usr/bin/env python3
"""The harness never stops a window manager while it holds the whole X server.

Cases stop the window manager (SIGSTOP) to stand for a busy one. A manager may grab the X server
for a moment (fluxbox does while it rearranges windows); stopped there, it would freeze every
other client, the program under test and the harness with them, and the case would hang. Here a
client of the harness's own grabs the server, holds it for half a second, lets it go and then
idles; it is stopped (Desktop.stop_client) while it holds the server. Once the stop has returned,
the client must be stopped and a new client's request must be answered.
"""

import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import WAIT_LIMIT, CaseFailure, case_arguments, process_state, run_case  # noqa: E402

# Grabs the server, says so, holds it half a second, lets it go and idles until it is ended.
HOLDER = r"""
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
for f in (x11.XGrabServer, x11.XUngrabServer, x11.XSync):
    f.argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if f is x11.XSync else [])
display = x11.XOpenDisplay(None)
x11.XGrabServer(display)
x11.XSync(display, 0)
print("held", flush=True)
time.sleep(0.5)
x11.XUngrabServer(display)
x11.XSync(display, 0)
while True:
    time.sleep(3600)
"""


def main():
    args = case_arguments(__doc__)

    def body(desk):
        holder = subprocess.Popen([sys.executable, "-c", HOLDER], env=desk.base_env(),
                                  stdout=subprocess.PIPE, text=True)
        try:
            if holder.stdout.readline().strip() != "held":
                raise CaseFailure("the client that holds the server did not start")
            desk.stop_client(holder, "the client holding the server")
            if process_state(holder.pid) not in ("T", "t"):
                raise CaseFailure("the client is not stopped once the stop has returned")
            try:
                subprocess.run(["xdotool", "getmouselocation"], env=desk.base_env(),
                               capture_output=True, timeout=WAIT_LIMIT, check=True)
            except subprocess.TimeoutExpired:
                raise CaseFailure("the X server answered no request within %.0f s: the client "
                                  "was stopped holding it" % WAIT_LIMIT)
        finally:
            os.kill(holder.pid, signal.SIGCONT)
            holder.kill()
            holder.wait()

    run_case("StoppedClientHoldsNoServer", args, body)


if __name__ == "__main__":
    main()
