#!/usr/bin/env python3
"""The companion's first start with /T (always on top) shows its window and its self-test.

zolvecm starts with a fresh data folder and the switch /T. A first start opens the calculation
self-test by itself. Both windows must come up and stay up, the main window kept above others,
and closing the main window must end the program normally, saving TopWin=1 in Qxm.ini.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import CaseFailure, case_arguments, run_case  # noqa: E402


def main():
    args = case_arguments(__doc__)

    def body(desk):
        app = desk.start_program(args.zolvecm, ["/T"])
        app.settled("セキュリティチェック")
        main_win = app.settled("ゾルベ電卓Ｍ", expect=lambda w: "_NET_WM_STATE_ABOVE" in w.state)
        problems = []
        if "_NET_WM_STATE_ABOVE" not in main_win.state:
            desk.screenshot("window")
            problems.append("the main window is not kept above others (state: %s)"
                            % (main_win.state or "none"))
        app.close_and_wait(main_win.win)
        top = app.ini("Qxm.ini").get("ENVIRONMENT", {}).get("TopWin")
        if top != "1":
            problems.append("Qxm.ini holds TopWin=%s, expected 1" % top)
        if problems:
            raise CaseFailure("; ".join(problems))

    run_case("CompanionFirstStartOnTop", args, body)


if __name__ == "__main__":
    main()
