#!/usr/bin/env bash
# Renders the calculator's main window offscreen to PNG pictures: the window as it opens at the
# first start (face-default.png), and with every panel open in each window style 1 to 7,
# landscape and portrait (face-style<N>-landscape.png, face-style<N>-portrait.png).
# With --skins it renders the window with every panel open in each skin 0 to 9 instead
# (face-skin<N>.png), and skin 5 with a generated picture for every panel
# (face-skin5-pictures.png); --skin N renders skin N only.
#
#     scripts/render-face.sh [--skins | --skin N] [output folder]      (default: build/render)
#
# The pictures come from the face tests' rendering of the real window, on a screen of 96 dots
# per inch.
set -euo pipefail
cd "$(dirname "$0")/.."
filter='*DefaultWindowRender*'
pictures='face-*.png'
case "${1:-}" in
  --skins) filter='*SkinRender*'; pictures='face-skin*.png'; shift ;;
  --skin)
    [[ "${2:-}" =~ ^[0-9]$ ]] || { echo "usage: $0 --skin <0-9> [output folder]" >&2; exit 2; }
    filter="*SkinRender*/Skin$2"; pictures="face-skin$2.png"; shift 2 ;;
esac
build_dir=${ZOLVE_BUILD_DIR:-build}
out=${1:-$build_dir/render}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${ZOLVE_BUILD_TYPE:-Release} >/dev/null
cmake --build "$build_dir" -j"${ZOLVE_JOBS:-$(nproc)}" --target test_face
# A data folder of its own, so that no settings of the user's take part.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
ZOLVE_RENDER_DIR="$out" XDG_DATA_HOME="$data" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  "$build_dir/tests/test_face" --gtest_filter="$filter" --gtest_brief=1
ls "$out"/$pictures
