#!/usr/bin/env bash
# Builds and starts the formula calculator; "./run.sh zolvecm" starts the companion.
# Other arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
./scripts/configure.sh
program=zolvecal
if [ "${1:-}" = "zolvecm" ] || [ "${1:-}" = "zolvecal" ]; then program=$1; shift; fi
exec "./${ZOLVE_BUILD_DIR:-build}/src/apps/$program/$program" "$@"
