#!/usr/bin/env bash
# Installs what is missing, builds the program (only the program: no tests, benchmarks or fuzz replays),
# and starts it. Without a display it starts under a virtual display (Xvfb), says so, and saves a
# screenshot of that display a few seconds after the start to a path it prints ($TYRNE_SCREENSHOT,
# default /tmp/tyrne-screen.png; $TYRNE_SCREENSHOT_DELAY seconds, default 5). There a first start takes
# the proposed data folder without asking (TYRNE_UNATTENDED=1) and prints it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
TYRNE_TARGETS=tyrne "$root/scripts/build.sh"
build=${TYRNE_BUILD_DIR:-$root/build}
program="$build/app/tyrne"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ] || [ -n "${QT_QPA_PLATFORM:-}" ]; then
  exec "$program" "$@"
fi

if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1 ||
   ! command -v xwd >/dev/null 2>&1 || ! command -v xwdtopnm >/dev/null 2>&1; then
  # A fresh machine may have empty package lists (install-deps.sh updates them only when it installs).
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends xvfb xauth x11-apps netpbm >/dev/null
fi
shot=${TYRNE_SCREENSHOT:-/tmp/tyrne-screen.png}
delay=${TYRNE_SCREENSHOT_DELAY:-5}
echo "No display found: starting tyrne under a virtual display (Xvfb)."
# Nobody can answer the first start's question there: the program takes the proposed data folder and says so.
export TYRNE_UNATTENDED=1
echo "A screenshot of that display will be saved to $shot about $delay seconds after the start."
# Inside the virtual display: the program, and after the delay one screenshot while it runs.
exec xvfb-run -a -s "-screen 0 1600x1000x24" bash -c '
  program=$1 shot=$2 delay=$3
  shift 3
  "$program" "$@" &
  pid=$!
  sleep "$delay"
  if kill -0 "$pid" 2>/dev/null; then
    if xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng > "$shot.tmp" 2>/dev/null && mv "$shot.tmp" "$shot"; then
      echo "Screenshot saved to $shot"
    else
      rm -f "$shot.tmp"
      echo "The screenshot could not be saved to $shot" >&2
    fi
  else
    echo "tyrne ended before the screenshot" >&2
  fi
  wait "$pid"
' tyrne-xvfb "$program" "$shot" "$delay" "$@"
