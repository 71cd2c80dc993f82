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
# without one). A script started where a server already stays for this
# prefix keeps it, and leaves it to its starter to stop.
start_wine() {
  if [ -n "${PELLORAN_WINE_SERVER:-}" ] && [ "$PELLORAN_WINE_SERVER" = "${WINEPREFIX:-}" ]; then
    wine_started_here=
    return
  fi
  "$wine" "$1" /? </dev/null >/dev/null 2>&1
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -p
  # Wine's own services start with the first program and stay as long as
  # the server: started here, they hold no later caller's output open (a
  # test runner would wait on them for ever).
  "$wine" "$1" /? </dev/null >/dev/null 2>&1
  export PELLORAN_WINE_SERVER=$WINEPREFIX
  wine_started_here=1
}

stop_wine() {
  [ -n "${wine_started_here:-}" ] || return 0
  "$wineserver" -k 2>/dev/null || true
  unset PELLORAN_WINE_SERVER
}
