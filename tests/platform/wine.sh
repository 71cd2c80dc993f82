# Sourced by the scripts that run the Windows program under Wine:
#   WINEPREFIX=... source tests/platform/wine.sh
# sets `wine` and `wineserver` (Debian keeps them in /usr/lib/wine), keeps
# Wine's own messages off the error stream, and offers start_wine and
# stop_wine around the runs.
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
export WINEPREFIX WINEDEBUG=-all

# start_wine PROGRAM: Wine makes its prefix at the first run of PROGRAM,
# then one server stays for every later run (a start costs about 2 s
# without one).
start_wine() {
  "$wine" "$1" /? </dev/null >/dev/null 2>&1
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -p
}

stop_wine() { "$wineserver" -k 2>/dev/null || true; }
