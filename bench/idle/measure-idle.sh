#!/usr/bin/env bash
# Idle CPU of the whole program: started the way `make run` starts it (scripts/run.sh) on a
# copy of the sample site under a virtual X server, left to settle, then left alone with
# each kind of editor focused in turn (the page, its style sheet, a text file) for two
# windows of DURATION seconds: the first starts at the key that focused the editor, the
# second follows it. CPU time is read from /proc/<pid>/stat (utime + stime, all threads) of
# the main process and of every Qt WebEngine helper process below it, and printed as a share
# of one core.
#
# Usage: bench/idle/measure-idle.sh [path/to/vantle]      (default build/run/bin/vantle)
#   DURATION=30  seconds of each window
#   SETTLE=20    wait after the window shows, before the first measurement
#   FLAGS=run    the environment scripts/run.sh gives (Chromium's defaults, GPU included);
#   FLAGS=test   the Chromium switches the browser tests pass (--disable-gpu ...)
#   SHOTS=dir    saves a screenshot before each editor's windows, to check what had the
#                focus (needs ImageMagick's import)
# Needs xvfb-run and xdotool (apt-get install xdotool); nothing in the build depends on them.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)

if [ "${1:-}" != "--inner" ]; then
  bin=$(realpath "${1:-$here/build/run/bin/vantle}")
  [ -x "$bin" ] || { echo "no program at $bin (make build)" >&2; exit 1; }
  command -v xdotool >/dev/null || { echo "needs xdotool (apt-get install xdotool)" >&2; exit 1; }
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  # The sample site plus a text file the page links to, so that each kind of editor can be
  # opened from the page itself; settings and instance lock of its own.
  cp -r "$here/examples/site" "$work/site"
  printf 'Opening hours\nMonday to Saturday, 6 to 14.\n' > "$work/site/notes.txt"
  sed -i 's|^\(  <link rel="stylesheet" href="css/style.css">\)$|\1\n  <link rel="help" href="notes.txt">|' \
    "$work/site/index.html"
  mkdir -p "$work/data"
  export VANTLE_DATA_DIR="$work/data" VANTLE_INSTANCE_LOCK="vantle-idle-$$"
  [ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
  case "${FLAGS:-run}" in
    run) ;;
    test) export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu --no-sandbox --disable-background-networking --disable-component-update" ;;
    *) echo "FLAGS is run or test" >&2; exit 1 ;;
  esac
  echo "program: $bin"
  echo "environment: FLAGS=${FLAGS:-run} QTWEBENGINE_CHROMIUM_FLAGS='${QTWEBENGINE_CHROMIUM_FLAGS:-}'" \
       "QTWEBENGINE_DISABLE_SANDBOX=${QTWEBENGINE_DISABLE_SANDBOX:-} QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-}"
  xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" --inner "$bin" "$work/site"
  exit
fi

bin=$2
site=$3
secs=${DURATION:-30}
settle=${SETTLE:-20}
hz=$(getconf CLK_TCK)

bash "$here/scripts/run.sh" "$bin" "$site/index.html" >/dev/null 2>&1 &
pid=$!
stop() {
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
trap stop EXIT

# The program and every process below it, with CPU ticks and role: "pid ticks role". Page
# processes are forked from Chromium's zygote without a new command line, so they are told
# apart by depth: the zygotes are the program's children, the page processes their children.
snapshot() {
  local p depth queue=("$pid:0") stat rest ticks role
  while [ ${#queue[@]} -gt 0 ]; do
    p=${queue[0]%%:*}
    depth=${queue[0]##*:}
    queue=("${queue[@]:1}")
    stat=$(cat "/proc/$p/stat" 2>/dev/null) || continue
    rest=${stat##*) }  # the name may hold blanks; the fields after it do not
    read -r -a f <<< "$rest"
    ticks=$((f[11] + f[12]))  # utime and stime, fields 14 and 15 of the whole line
    case $depth in
      0) role=main ;;
      1) role=$(tr '\0' '\n' < "/proc/$p/cmdline" 2>/dev/null | sed -n 's/^--type=//p' | head -1)
         role=${role:-helper} ;;
      *) role=page ;;
    esac
    echo "$p $ticks $role"
    # shellcheck disable=SC2013  # the files list pids separated by blanks
    for c in $(cat /proc/"$p"/task/*/children 2>/dev/null); do queue+=("$c:$((depth + 1))"); done
  done
}

# One window of $secs seconds: "label  main x %  web engine y %  total z %  (per role)".
window() {
  local label=$1 before after
  before=$(snapshot)
  sleep "$secs"
  after=$(snapshot)
  awk -v label="$label" -v secs="$secs" -v hz="$hz" '
    NR == FNR { start[$1] = $2; next }
    {
      used = ($2 - ($1 in start ? start[$1] : 0)) / hz / secs * 100
      if ($3 == "main") main += used; else { web += used; byRole[$3] += used }
    }
    END {
      printf "%-12s main %5.2f %%  web engine %5.2f %%  total %5.2f %%  (", label, main, web, main + web
      sep = ""
      for (r in byRole) { printf "%s%s %.2f", sep, r, byRole[r]; sep = ", " }
      printf ")\n"
    }' <(echo "$before") <(echo "$after")
}

# Both windows of one editor.
measure() {
  [ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && import -window root "$SHOTS/$1.png"
  window "$1 first"
  window "$1 next"
}

key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }

# Opens the file the page links to on its line aLine (1-based) through the editor's
# context menu ("Go to File at Cursor", its second entry), from a caret inside the link's
# value. A right click does not move the caret; it lands below the page's text, in the
# editor that fills the lower part of the maximized window.
open_linked_file() {
  key ctrl+Home
  for _ in $(seq 2 "$1"); do key Down; done
  key End Left Left Left
  xdotool mousemove 1400 940 click 3
  sleep 0.5
  key Down Down Return
  sleep 3
}

win=$(timeout 120 xdotool search --sync --onlyvisible --pid "$pid" | head -1 || true)
[ -n "$win" ] || { echo "no window" >&2; exit 1; }
sleep "$settle"
echo "each figure: CPU time over $secs s as a share of one core; 'first' starts at the last"
echo "key that focused the editor, 'next' follows it"
# The page's editor has the focus after start; the caret goes to a known place.
key ctrl+Home
measure html
open_linked_file 7
measure css
key ctrl+shift+Tab
open_linked_file 8
measure text
