#!/usr/bin/env bash
# What the progress line costs: whole runs with the error stream on a
# terminal (a pseudo-terminal from script(1)) and standard output to
# /dev/null, with the line on and off (PELLORAN_PROGRESS=0), side by side.
# Prints the median wall time of each over a few runs and their ratio.
#
#   bench/progress_line.sh [program] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/release/pelloran}
runs=${2:-5}
command -v script >/dev/null || { echo "needs script (Debian package bsdutils)"; exit 1; }

inputs=(
  "-r|1 2 3 4 5 6 7 8 9 99999"
  "|$(seq -s ' ' 1 14) 123456789"
  "|$(seq -s ' ' 1 12) 100"
)

# median_seconds SETTING OPTIONS LINE: the median wall time of the runs.
median_seconds() {
  local setting=$1 options=$2 line=$3
  for _ in $(seq "$runs"); do
    local start=$EPOCHREALTIME
    env -u CI TERM=xterm PELLORAN_PROGRESS="$setting" \
      script -qec "echo '$line' | '$program' $options >/dev/null" /dev/null >/dev/null
    echo "$EPOCHREALTIME - $start" | bc -l
  done | sort -n | sed -n "$(((runs + 1) / 2))p"
}

printf '%-44s | %10s | %10s | %s\n' input "line off" "line on" "on / off"
for entry in "${inputs[@]}"; do
  options=${entry%%|*}
  line=${entry#*|}
  off=$(median_seconds 0 "$options" "$line")
  on=$(median_seconds 1 "$options" "$line")
  printf '%-44s | %8.3f s | %8.3f s | %.3f\n' "$options ${line:0:40}" "$off" "$on" \
    "$(echo "$on / $off" | bc -l)"
done
