#!/usr/bin/env bash
# Starts the program; without a display it runs under a virtual X server.
set -euo pipefail
# Chromium refuses to start as root with its sandbox on; the tests run it the same way.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX="${QTWEBENGINE_DISABLE_SANDBOX:-1}"
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$@"
fi
echo "run: no display found, starting the program under Xvfb" >&2
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
