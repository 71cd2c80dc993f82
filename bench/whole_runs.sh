# Sourced by the whole-run benchmarks: time_runs LABEL_WIDTH, with the
# arrays `inputs` (lines of numbers) and `programs` set, and `options` (the
# program's arguments) if any, prints the wall time and peak memory of each
# program on each input, side by side, output to /dev/null.
command -v /usr/bin/time >/dev/null || { echo "needs /usr/bin/time (Debian package time)"; exit 1; }

time_runs() {
  local width=$1
  printf "%-${width}s" input
  for p in "${programs[@]}"; do printf ' | %-28s' "$p"; done
  printf '\n'
  for line in "${inputs[@]}"; do
    printf "%-${width}s" "$line"
    for p in "${programs[@]}"; do
      figures=$( { /usr/bin/time -f '%e %M' sh -c "echo '$line' | '$p' ${options[*]:-} >/dev/null"; } 2>&1 | tail -1)
      read -r seconds kilobytes <<<"$figures"
      printf ' | %9.2f s %9.1f MiB      ' "$seconds" "$(echo "$kilobytes / 1024" | bc -l)"
    done
    printf '\n'
  done
}
