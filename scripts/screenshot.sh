#!/usr/bin/env bash
# Takes the README's screenshot: the program with the sample site open, on a virtual X
# server, saved as docs/screenshot.png (or the file given). Builds the program first and
# installs ImageMagick, whose "import" grabs the screen, when it is missing.
# Usage: scripts/screenshot.sh [output.png]   (WAIT=seconds before the shot, default 15)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$here/docs/screenshot.png}")
mkdir -p "$(dirname "$out")"

make -C "$here" build
if ! command -v import >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends imagemagick
fi

# A settings folder and instance lock of its own, so that a running editor is not disturbed
# and the shot does not depend on what was open last time.
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export VANTLE_DATA_DIR="$data" VANTLE_INSTANCE_LOCK="vantle-screenshot-$$"
export QTWEBENGINE_CHROMIUM_FLAGS="${QTWEBENGINE_CHROMIUM_FLAGS:---disable-gpu}"
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1

xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  "$1" "$2" &
  pid=$!
  sleep "$4"
  import -window root "$3"
  kill "$pid"
  wait "$pid" || true
' _ "$here/build/run/bin/vantle" "$here/examples/site/index.html" "$out" "${WAIT:-15}"
echo "screenshot: $out"
