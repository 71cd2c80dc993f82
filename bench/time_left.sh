#!/usr/bin/env bash
# How true the progress line's guess of the time left is: each input run
# whole with the error stream on a terminal (a pseudo-terminal from
# script(1)) and standard output to /dev/null. For the first line drawn at
# or past 10 %, 50 % and 90 %, prints the run's length that line implies
# (elapsed plus left; "-" where it shows no guess) over the run's real
# length: 1.00 is a true guess.
#
#   bench/time_left.sh [--stdin] [program]
#     --stdin reads the inputs as "options|numbers answer" lines
set -euo pipefail
cd "$(dirname "$0")/.."
from_stdin=0
if [ "${1:-}" = --stdin ]; then from_stdin=1; shift; fi
program=${1:-build/release/pelloran}
command -v script >/dev/null || { echo "needs script (Debian package bsdutils)"; exit 1; }

inputs=()
if [ "$from_stdin" = 0 ]; then
  inputs=(
    "-r|1 2 3 4 5 6 7 8 2027"
    "-r|1 2 3 4 5 6 7 8 9 123456789"
    "-r|1 2 3 4 5 6 7 8 9 10 123456789"
    "-r|1 1 2 2 3 3 4 4 5 5 6 123456789"
    "-r|1 1 2 2 3 3 4 5 36"
    "|$(seq -s ' ' 1 13) 123456789"
    "|$(seq -s ' ' 1 12) 100"
  )
else
  while IFS= read -r entry; do inputs+=("$entry"); done
fi

# seconds CLOCK: "1:02:05" or "2:05" in seconds.
seconds() { awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }' <<<"$1"; }

tty_log=$(mktemp)
trap 'rm -f "$tty_log"' EXIT
printf '%-44s | %8s | %6s | %6s | %6s\n' input "real" "10 %" "50 %" "90 %"
for entry in "${inputs[@]}"; do
  options=${entry%%|*}
  line=${entry#*|}
  start=$EPOCHREALTIME
  env -u CI TERM=xterm script -qfec "echo '$line' | '$program' $options >/dev/null" \
    "$tty_log" >/dev/null
  real=$(echo "$EPOCHREALTIME - $start" | bc -l)
  row=$(printf '%-44s | %6.1f s' "$options ${line:0:40}" "$real")
  for percent in 10 50 90; do
    # The drawn texts, one a line: "NN% M:SS elapsed, about M:SS left, ..."
    text=$(tr '\r' '\n' <"$tty_log" | sed 's/\x1b\[K//g' |
      awk -v p="$percent" '$1 ~ /%$/ && $1 + 0 >= p { print; exit }')
    if [[ "$text" =~ ([0-9:]+)\ elapsed,\ about\ ([0-9:]+)\ left ]]; then
      implied=$(($(seconds "${BASH_REMATCH[1]}") + $(seconds "${BASH_REMATCH[2]}")))
      row+=$(printf ' | %6.2f' "$(echo "$implied / $real" | bc -l)")
    else
      row+=$(printf ' | %6s' -)
    fi
  done
  echo "$row"
done
