#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program. Without a display it starts under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${TYRNE_BUILD_DIR:-$root/build}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
    # A fresh machine may have empty package lists (install-deps.sh updates them only when it installs).
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null
  fi
  exec xvfb-run -a "$build/app/tyrne" "$@"
fi
exec "$build/app/tyrne" "$@"
