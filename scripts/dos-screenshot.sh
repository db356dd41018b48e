#!/usr/bin/env bash
# Shows build/VADAZUD.EXE in DOSBox in a window under Xvfb, finds a word and
# takes a screenshot of the window: docs/dos-screenshot.png for README.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/dos-screenshot.png}
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
cleanup() {
  [ -n "${dosbox:-}" ] && kill "$dosbox" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/c"
cp build/VADAZUD.EXE "$work/c/"
cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
machine=svga_s3
[render]
aspect=false
scaler=none
[mixer]
nosound=true
[autoexec]
mount c "$work/c"
c:
cls
VADAZUD.EXE
CONF
Xvfb "$display" -noreset -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display HOME=$work SDL_AUDIODRIVER=dummy
for _ in $(seq 50); do [ -S "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
dosbox -conf "$work/dosbox.conf" >/dev/null 2>&1 &
dosbox=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name DOSBox 2>/dev/null | head -1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no DOSBox window" >&2; exit 1; }
sleep 2  # DOSBox boots and starts the viewer
xdotool windowfocus "$window"
xdotool key --window "$window" f
for key in m a n u a l Return; do xdotool key --window "$window" "$key"; sleep 0.1; done
sleep 1
import -window "$window" "$out"
echo "$out"
