#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests use, then the
# page-side npm libraries. Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config clang
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev libqt6webenginecore6-bin
  qt6-webchannel-dev qt6-svg-dev libgl-dev
  libqscintilla2-qt6-dev
  libsqlite3-dev libpcre2-dev libuchardet-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libmodest-dev libgumbo-dev libxml2-dev
  postgresql-doc-15 # real pages for the HTML differential test
  libxcb1-dev
  qt6-websockets-dev # benchmarks talk to the browser's DevTools over its remote-debugging port
  shared-mime-info iso-codes # large XML and JSON files for the language processors' benchmark
  ripgrep fd-find hyperfine # the find and folder benchmarks' peers and the timer of their runs
  python3.11-doc # the completion benchmark's large pages (bench/completion)
  xvfb xauth dbus-daemon
  qt6-image-formats-plugins adwaita-icon-theme # WebP and real icons for the image editor's tests
  # Without a colour emoji font Chromium searches every font for each emoji it draws: a page
  # full of them took seconds to paint, where a desktop with the font paints it at once.
  fonts-noto-color-emoji
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Node.js may come from elsewhere with its own npm; Debian's packages only when none is there.
command -v npm >/dev/null 2>&1 || missing+=(nodejs npm)

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "install-deps: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The page-side libraries are pinned in package-lock.json and embedded at build time.
here=$(cd "$(dirname "$0")/.." && pwd)
if [ -f "$here/package-lock.json" ]; then
  if [ ! -d "$here/node_modules" ] || [ "$here/package-lock.json" -nt "$here/node_modules/.package-lock.json" ]; then
    (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  fi
fi
