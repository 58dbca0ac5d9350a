#!/usr/bin/env bash
# A long session of the demo game on the sanitizer build: the tour's input
# (walking, running, jumping, bucking, Oswin's conversation, the pause and
# options menus, the inventory, chat lines through the relay to a second
# client, the map buttons and the doorway, battles, the fields, caves, the
# shooter, the zoom) in random order for a number of minutes, on an X server
# of its own. The game's resident memory (VmRSS) is sampled every 30 s.
#
#   bench/soak.sh [minutes] [build folder]       (default: 30, build-asan)
#
# It reports the memory's growth from the first sample after the warm-up
# (SOAK_WARMUP seconds, default 120) to the last, and the largest sample, and
# fails on any sanitizer report, crash, non-zero exit, or line on standard
# error that tells of a failure, warning, severe fault or script error other
# than the one the title screen's entry provokes. Not run by CI; the
# session's files stay in the folder it names at the start.
set -uo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-30}"
build="${2:-build-asan}"
warmup="${SOAK_WARMUP:-120}"
case "$minutes" in '' | *[!0-9]*) echo "soak.sh: minutes must be a whole number" >&2; exit 2 ;; esac
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "soak.sh: $tool is not installed (scripts/install-deps.sh)" >&2; exit 2; }
done
game_binary="$PWD/$build/vantrel"
relay_binary="$PWD/$build/tools/vantrel_relay"
close_binary="$PWD/$build/tests/xclose_window"
for file in "$game_binary" "$relay_binary" "$close_binary"; do
  [ -x "$file" ] || { echo "soak.sh: $file is missing: build $build first" >&2; exit 2; }
done

export ALSOFT_DRIVERS=null
# Memory errors still stop the game and fail the soak; the leak check at exit
# is off as in the program tests: once the graphics and audio threads have
# run, the C library's thread records (a 128-byte block holding two of 56,
# with no stack beyond the runtime) show as a leak that suppressions cannot
# tell apart. The engine's own leaks are checked in-process by the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

work="$(mktemp -d /tmp/vantrel-soak-XXXXXX)"
echo "soak: $minutes minutes on $build; files in $work"
cp -r "$build/game" "$work/game"
cp -r "$build/game" "$work/second"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

# An X server of its own: nothing else covers the game or takes its keys.
exec 3< <(Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null)
pids+=("$!")
read -r -t 20 number <&3 || { echo "soak: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$number"

# The relay on a loopback address of this run's own (the game server's port
# is fixed), and a second client that receives the chat lines.
address=""
for attempt in 1 2 3 4 5; do
  candidate="127.0.0.$((10 + (RANDOM % 240)))"
  "$relay_binary" 32004 8 0 "$candidate" >"$work/relay.out" 2>"$work/relay.err" &
  relay=$!
  sleep 1
  if grep -q "Relay server on" "$work/relay.out"; then address="$candidate"; pids+=("$relay"); break; fi
  kill "$relay" 2>/dev/null
done
[ -n "$address" ] || { echo "soak: no relay could be started" >&2; exit 1; }

(cd "$work/second" && exec "$game_binary" -n Bob -skiptitle -server "$address" >"$work/second.out" 2>"$work/second.err") &
second=$!
pids+=("$second")
for _ in $(seq 1 120); do grep -q "Client is now online" "$work/second.err" && break; sleep 0.5; done

(cd "$work/game" && exec "$game_binary" -n Ann -server "$address" >"$work/game.out" 2>"$work/game.err") &
game=$!
pids+=("$game")
for _ in $(seq 1 120); do grep -q "Begin primary game loop" "$work/game.err" && break; sleep 0.5; done
window="$(xdotool search --sync --pid "$game" | tail -1)"

# ---------------------------------------------------------------- input

alive() { kill -0 "$game" 2>/dev/null; }
# The colour of one pixel of the screen: "r g b".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*(\([0-9.]*\),\([0-9.]*\),\([0-9.]*\).*/\1 \2 \3/p' | tail -1 | awk '{printf "%d %d %d", $1, $2, $3}'
}
# True when the pixel is within 10 of the colour in each component.
shows() {
  local r g b
  read -r r g b <<<"$(pixel "$1" "$2")"
  [ -n "${r:-}" ] && (( ${r#-} >= 0 && (r - $3) ** 2 <= 100 && (g - $4) ** 2 <= 100 && (b - $5) ** 2 <= 100 ))
}
click() {
  xdotool mousemove --window "$window" "$1" "$2" mousedown 1
  sleep 0.06
  xdotool mouseup 1
  sleep 0.15
}
hold() {  # milliseconds, keys...
  local ms="$1"; shift
  local down=() up=()
  for key in "$@"; do down+=(keydown "$key"); up+=(keyup "$key"); done
  xdotool "${down[@]}"
  sleep "$(awk "BEGIN{print $ms/1000}")"
  xdotool "${up[@]}"
  sleep 0.1
}
map_shown() { shows 208 104 28 36 64; }
in_battle() { ! map_shown && { local r g b; read -r r g b <<<"$(pixel 780 20)"; (( b > 40 && b > r + 20 )); }; }
in_shooter() { shows 22 48 150 60 60 && ! map_shown; }
talking() { shows 75 480 232 192 152; }
pause_shown() { shows 300 150 190 200 235; }
options_shown() { shows 200 80 190 200 235; }
inventory_shown() { shows 0 0 190 200 235; }

wait_until() {  # seconds, command...
  local seconds="$1"; shift
  local end=$((SECONDS + seconds))
  while (( SECONDS < end )); do "$@" && return 0; alive || return 1; sleep 0.2; done
  "$@"
}

# Whatever the last action left open is closed, so the next starts on the map.
settle() {
  local round
  for round in $(seq 1 40); do
    alive || return 1
    if talking; then
      sleep 3
      for row in 6 5 4; do click 300 $((398 + 18 * row)); sleep 1; talking || break; done
    elif options_shown; then click 248 368
    elif pause_shown; then click 345 423
    elif in_shooter; then click 75 35; sleep 1
    elif in_battle; then click 707 446; click 571 450
    elif ! map_shown; then xdotool mousemove --window "$window" 400 300 keydown space; sleep 0.1; xdotool keyup space; sleep 0.5
    elif inventory_shown; then hold 100 i
    else return 0
    fi
  done
  return 0
}

arrows=(Up Down Left Right)
arrow() { echo "${arrows[$((RANDOM % 4))]}"; }

act_walk() { xdotool mousemove --window "$window" 300 500; hold $((200 + RANDOM % 800)) "$(arrow)"; }
act_run() { xdotool mousemove --window "$window" 300 500; hold $((200 + RANDOM % 600)) Shift_L "$(arrow)"; }
act_jump() { hold 150 space; }
act_buck() { hold 150 z; }
act_oswin() {
  click 190 54
  wait_until 10 talking || return 0
  sleep 3
  click 300 $((398 + 18 * (3 + RANDOM % 3)))
  sleep 3
}
act_menus() {
  xdotool mousemove --window "$window" 700 300
  hold 100 Escape
  wait_until 10 pause_shown || return 0
  click 345 192
  wait_until 10 options_shown || return 0
  click 240 130
  for _ in 1 2 3; do click 579 339; done
  click 248 368
}
act_inventory() {
  xdotool mousemove --window "$window" 700 300
  hold 100 i
  wait_until 10 inventory_shown || return 0
  xdotool mousemove --window "$window" 200 3 mousedown 1
  for step in 1 2 3 4 5; do xdotool mousemove --window "$window" $((200 + 20 * step)) $((3 + 15 * step)); sleep 0.04; done
  xdotool mouseup 1
  hold 100 i
}
chats=0
act_chat() {
  chats=$((chats + 1))
  xdotool mousemove --window "$window" 700 300
  hold 100 Return
  xdotool type --delay 30 "soak line $chats"
  hold 100 Return
}
act_other_map() { click 76 150; sleep 1; }
act_battle() {
  click 190 177
  wait_until 20 in_battle || return 0
  local end=$((SECONDS + 240))
  while (( SECONDS < end )) && alive && ! map_shown; do
    if in_battle; then click 707 446; click 571 450
    else xdotool mousemove --window "$window" 400 300 keydown space; sleep 0.1; xdotool keyup space; sleep 0.5
    fi
  done
}
act_fields() { click 76 204; sleep 1; xdotool mousemove --window "$window" 300 500; hold $((1000 + RANDOM % 2000)) "$(arrow)"; }
act_cave() { click 190 204; sleep 1; act_walk; }
act_shooter() {
  click 76 177
  sleep 2
  xdotool mousemove --window "$window" 600 150 mousedown 1
  hold $((500 + RANDOM % 1500)) "$(arrow)" "$(arrow)"
  xdotool mouseup 1
  click 75 35
  sleep 1
}
act_zoom() { click 190 150; }
actions=(walk walk run jump buck oswin menus inventory chat other_map battle fields cave shooter zoom)

# ---------------------------------------------------------------- the run

# The title screen: a click enters the first map.
for _ in $(seq 1 60); do click 100 520; map_shown && break; sleep 1; done

# The sampler: the game's VmRSS every 30 s, whatever the input is doing.
(
  t0=$(date +%s)
  while kill -0 "$game" 2>/dev/null; do
    at=$(($(date +%s) - t0))
    kb="$(awk '/^VmRSS:/ {print $2}' "/proc/$game/status" 2>/dev/null)"
    [ -n "$kb" ] && echo "$at $kb" >>"$work/rss.log" && echo "soak: $at s: VmRSS $kb kB"
    sleep 30
  done
) &
pids+=("$!")

start=$SECONDS
end=$((start + minutes * 60))
count=0
while (( SECONDS < end )) && alive; do
  action="${actions[$((RANDOM % ${#actions[@]}))]}"
  echo "$((SECONDS - start)) $action" >>"$work/actions.log"
  "act_$action"
  settle
  count=$((count + 1))
done

status=0
if ! alive; then
  echo "soak: FAILED: the game ended by itself after $((SECONDS - start)) s" >&2
  status=1
else
  "$close_binary" --pid "$game" Vantrel-Online 10 >/dev/null
  for _ in $(seq 1 120); do alive || break; sleep 0.5; done
fi
wait "$game"
exit_code=$?
"$close_binary" --pid "$second" Vantrel-Online 10 >/dev/null
wait "$second"
second_code=$?
echo "soak: $count actions; the game exited with $exit_code, the second client with $second_code"
(( exit_code == 0 && second_code == 0 )) || status=1

# Lines that tell of a fault, but for the title screen's entry.
bad="$(cat "$work/game.err" "$work/second.err" |
  grep -E 'Failed|Warning|Severe|Lua Error|AddressSanitizer|LeakSanitizer|runtime error:|SUMMARY:' |
  grep -v 'TransitionToMap:  Warning, Entity mode set but no string specified')"
if [ -n "$bad" ]; then
  echo "soak: FAILED: bad lines on standard error:" >&2
  echo "$bad" | sort | uniq -c | sort -rn | head -40 >&2
  status=1
fi

# Memory: the first sample after the warm-up against the last, and the most.
baseline="" last="" most=0 samples=0
while read -r at kb; do
  samples=$((samples + 1))
  (( kb > most )) && most=$kb
  if (( at >= warmup )) && [ -z "$baseline" ]; then baseline=$kb; baseline_at=$at; fi
  last=$kb; last_at=$at
done <"$work/rss.log"
if [ -n "$baseline" ]; then
  growth=$((last - baseline))
  echo "soak: VmRSS ${baseline} kB at ${baseline_at} s, ${last} kB at ${last_at} s: growth ${growth} kB" \
       "($(awk "BEGIN{printf \"%.1f\", 100*$growth/$baseline}")%); largest ${most} kB; $samples samples"
else
  echo "soak: too short for a sample after the warm-up ($samples samples, largest ${most} kB)"
fi
if (( status == 0 )); then echo "soak: PASSED"; else echo "soak: FAILED (files in $work)"; fi
exit $status
