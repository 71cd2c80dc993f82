#!/usr/bin/env bash
# Runs the Windows program under Wine and the Linux program on the same
# generated cases and compares their standard output, byte for byte, and
# their exit status.
#   tests/platform/wine_differential.sh LINUX_PROGRAM WINDOWS_PROGRAM WORK_DIR
# Prints one line per case that differs and a count at the end; fails when
# any case differs.
set -uo pipefail
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
linux=$(absolute "$1") windows=$(absolute "$2")
mkdir -p "$3" && work=$(cd "$3" && pwd)  # Wine wants its prefix as an absolute path
WINEPREFIX=${WINEPREFIX:-$work/wine}
source "$(dirname "$0")/wine.sh"

rm -rf "$work/cases" && mkdir "$work/cases"
count=0

# add_case INPUT ARG...: one case, its standard input given with printf's
# escapes (\r\n, no final line feed, ...).
add_case() {
  local input=$1
  shift
  printf -- "$input" >"$work/cases/$count.in"
  : >"$work/cases/$count.args"
  (($# == 0)) || printf '%s\0' "$@" >"$work/cases/$count.args"
  count=$((count + 1))
}

# The option spellings, right and wrong, before a short search.
# The cases run in a folder that holds a file named 7: an argument matched
# against file names, "7*" or "?", would turn into the count 7.
for option in /? -? -h -H /h -help -HELP --help /HELP --? /r -r --r /R -R ---r /c -c --C \
              /C 0 1 2 -1 +3 007 9223372036854775807 9223372036854775808 /x -x '*' '' r c \
              -rc /r/c /-r 1e3 ' 1' '7*' '?'; do
  add_case '1 2 3 6\n\n' "$option"
done
add_case '1 2 3 6\n\n' -r -c 3
add_case '1 2 3 6\n\n' /c /r 1
add_case '1 2 3 6\n\n' 2 3 /r

# The line of numbers: line endings, a missing line feed, and refusals.
for line in '1 2 3 6' '4 2 2 8' '1 1 1' '1 2' '' ' ' '1  2 3 6' '1 2 3 6 ' ' 1 2 3 6' \
            'a b c' '1 2 3 x' '1.5 2 3' '+1 -2 3 2' '-0 0 0' '9223372036854775807 1 1 0' \
            '9223372036854775808 1 1 0' '-9223372036854775808 1 1 0' '1,2,3 6' '1\t2 3 6'; do
  add_case "$line\n\n"
  add_case "$line\r\n\r\n"
  add_case "$line"
done
add_case '1 2 3 6\r\n'
add_case '1 2 3 6\n'
add_case '1 2 3 6\r\nleft over\r\n'

# Searches of 2 to 16 numbers, their answer the numbers' sum, so that each
# prints something; typed order, -r while the orders are few, -c, limits.
RANDOM=2027
for round in 1 2 3 4 5 6 7 8 9 10 11; do
  for n in 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16; do
    numbers=() sum=0
    for ((i = 0; i < n; ++i)); do
      value=$((RANDOM % 19 - 6))
      numbers+=("$value")
      sum=$((sum + value))
    done
    options=()
    case $((round % 5)) in
      1) ((n <= 7)) && options+=(-r) ;;
      2) options+=(-c) ;;
      3) options+=($((RANDOM % 20 + 1))) ;;
      4) ((n <= 6)) && options+=(-r -c) ;;
    esac
    # Past eight numbers a sum has answers by the million: a count limit
    # keeps the run short.
    if ((n > 8)); then
      options=($((RANDOM % 3000 + 1)))
      ((round % 2 == 0)) && options+=(-c)
    fi
    ending='\n\n'
    ((round % 3 == 0)) && ending='\r\n\r\n'
    add_case "${numbers[*]} $sum$ending" "${options[@]}"
  done
done

# Answers that are not sums: products, quotients, nothing at all.
for line in '2 3 4 24' '8 4 2 1' '8 4 2 4' '1 3 3 1' '7 7 7 7 1' '0 0 0 0' '5 0 5 0' \
            '9007199254740992 1 1 9007199254740993' '3 3 8 8 24' '1 5 5 5 24' \
            '10 10 10 10 1000' '1 2 3 4 5 6 7 8 9 100' '-1 -2 -3 -4 10' '1 0 1' '6 3 2'; do
  add_case "$line\n\n"
  add_case "$line\n\n" -c
  # Every order of up to six numbers: a second at most.
  fields=($line)
  ((${#fields[@]} <= 7)) && add_case "$line\n\n" -r
done

# Outputs of a million lines and more.
add_case '1 2 3 4 5 6 7 8 9 10 11 100\n\n'
add_case '1 2 3 4 5 6 7 8 9 10 11 12 100\n\n' 2000000

# The runs of long transcripts the end-to-end tests keep.
add_case '1 2 3 4 5 6 7 8 9 10 11 12 3628801\n'
add_case '-7 3 0 11 -2 5 9 -4 6 1 8 -10 99991\n' -c
add_case '-7 3 0 11 -2 5 9 -4 6 1 8 -10 -123457\n' 40

# Runs a case: standard output to a file, the status after it.
run_case() {
  local i=$1 out=$2
  shift 2
  local args=()
  mapfile -d '' args <"$work/cases/$i.args"
  "$@" "${args[@]}" <"$work/cases/$i.in" >"$out" 2>/dev/null
  echo $? >"$out.status"
}

start_wine "$windows"
started=$(date +%s)
mkdir -p "$work/folder" && touch "$work/folder/7" && cd "$work/folder"
# Every case's outputs, the Windows runs two at a time: most of a run
# under Wine is waiting for it to start.
rm -rf "$work/out" && mkdir "$work/out"
for ((i = 0; i < count; ++i)); do run_case "$i" "$work/out/$i.linux" "$linux"; done
for half in 0 1; do
  for ((i = half; i < count; i += 2)); do
    run_case "$i" "$work/out/$i.windows" "$wine" "$windows"
  done &
done
wait
differ=0
for ((i = 0; i < count; ++i)); do
  linux_out=$work/out/$i.linux windows_out=$work/out/$i.windows
  # Every run writes its banner: an empty output is a run that never started.
  if [ ! -s "$linux_out" ] || ! cmp -s "$linux_out" "$windows_out" ||
     ! cmp -s "$linux_out.status" "$windows_out.status"; then
    differ=$((differ + 1))
    args=$(tr '\0' ' ' <"$work/cases/$i.args")
    echo "case $i differs: args [$args] input $(od -An -c "$work/cases/$i.in" | head -1)"
    diff <(head -c 2000 "$linux_out") <(head -c 2000 "$windows_out") | head -10
    echo "  status $(cat "$linux_out.status") against $(cat "$windows_out.status")"
  fi
done
# A reader that goes away: the one line on the error stream and status 1
# (SIGPIPE ignored on Linux, as Windows has none).
lost_reader() {
  trap '' PIPE
  printf '%s\n\n' "$1" | "${@:2}" 2>"$work/err" | head -c 300 >/dev/null
  local status=${PIPESTATUS[1]}
  echo "$(tail -1 "$work/err"), status $status"
}
for line in '1 2 3 4 5 6 7 8 9 10 11 100' '1 2 3 4 5 6 7 8 9 10 11 12 13 14 123456789'; do
  count=$((count + 1))
  on_linux=$(lost_reader "$line" "$linux")
  on_windows=$(lost_reader "$line" "$wine" "$windows")
  if [ "$on_linux" != "$on_windows" ] || [ "$on_linux" = ", status 0" ]; then
    differ=$((differ + 1))
    echo "reader gone on $line: [$on_linux] against [$on_windows]"
  fi
done
stop_wine
echo "$count cases, $((count - differ)) identical, $differ differ ($(($(date +%s) - started)) s)"
((differ == 0)) && rm -rf "$work/out"  # outputs of a million lines and more
((differ == 0))
