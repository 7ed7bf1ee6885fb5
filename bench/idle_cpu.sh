#!/usr/bin/env bash
# CPU used by the door while it waits at the main menu with nothing typed.
# An idle door must give its time slice back: the limit is 1% of one core.
#
#   bench/idle_cpu.sh <inkpost> <inkpost-setup> [seconds] [local|remote]
#
# The door runs in a detached tmux pane (the sysop's console, so the screen
# renderer is live); "remote" also puts a caller on COM1 through a socat pty
# pair that nobody types on.
set -euo pipefail

inkpost=$(realpath "$1")
setup=$(realpath "$2")
seconds=${3:-30}
mode=${4:-remote}
limit_percent=1
startup_seconds=3

work=$(mktemp -d)
session="inkpost-idle-$$"
socat_pid=""
cleanup() {
  tmux kill-session -t "$session" 2>/dev/null || true
  if [ -n "$socat_pid" ]; then kill "$socat_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

board="$work/board"
env_line=""
if [ "$mode" = remote ]; then
  "$setup" demo "$board" --port COM1: --minutes 60 >/dev/null
  socat pty,raw,echo=0,link="$work/caller" pty,raw,echo=0,link="$work/door" &
  socat_pid=$!
  for _ in $(seq 50); do [ -e "$work/door" ] && break; sleep 0.1; done
  env_line="INKPOST_COM1=$work/door"
else
  "$setup" demo "$board" --minutes 60 >/dev/null
fi

tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$board' && exec env $env_line '$inkpost'"
sleep "$startup_seconds"
# The pane's shell execs env, which execs the door: one process id.
pid=$(tmux list-panes -t "$session" -F '#{pane_pid}')
if ! [ -r "/proc/$pid/stat" ]; then
  echo "the door is not running (did start-up fail?)" >&2
  exit 2
fi

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
if ! [ -r "/proc/$pid/stat" ]; then
  echo "the door ended during the measurement" >&2
  exit 2
fi
after=$(ticks)
hz=$(getconf CLK_TCK)

awk -v used=$((after - before)) -v hz="$hz" -v secs="$seconds" -v limit="$limit_percent" \
    -v mode="$mode" 'BEGIN {
  percent = used / hz / secs * 100
  printf "idle at the main menu (%s): %.3f s of CPU in %d s = %.3f%% of a core (limit %d%%)\n",
         mode, used / hz, secs, percent, limit
  exit percent < limit ? 0 : 1
}'
