#!/usr/bin/env bash
# Starts the program; without a display it runs under a virtual X server.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$@"
fi
echo "run: no display found, starting the program under Xvfb" >&2
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
