#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite. With ZOLVE_LOAD=N
# the tests run beside N CPU-bound loops (tests/desktop/busy.py), as on a busy machine.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/configure.sh
busy=()
if [ "${ZOLVE_LOAD:-0}" -gt 0 ]; then
  busy=(python3 "$PWD/tests/desktop/busy.py" "$ZOLVE_LOAD" --)
fi
cd "${ZOLVE_BUILD_DIR:-build}"
QT_QPA_PLATFORM=offscreen "${busy[@]}" ctest --output-on-failure -j"$(nproc)" "$@"
