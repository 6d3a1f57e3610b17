#!/usr/bin/env bash
# Renders the fixed face (WindowStyle 0, all panels open) in each number base and saves one PNG
# per base: scripts/render-fixed-face.sh [output folder, default build/fixed-face-shots].
# Runs offscreen unless QT_QPA_PLATFORM or DISPLAY says otherwise.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/fixed-face-shots}"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" -j3 --target render_fixed_face >/dev/null
if [[ -z "${DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  export QT_QPA_PLATFORM=offscreen
fi
"$root/build/tests/render_fixed_face" "$out"
