# Sourced with the build folder as argument: a quiet wine with its own prefix
# under the build folder. winestart makes the prefix once (about 5 to 7 s),
# keeps the server running and warms it up, so that each test program then
# starts in a fraction of a second instead of waiting for the server.
export WINEDEBUG=-all
export WINEPREFIX="$(cd "$1" && pwd)/wineprefix"
# No installer dialogs for the .NET and HTML engines, which nothing here uses.
export WINEDLLOVERRIDES="mscoree,mshtml="

winestart() {
  # Fails only when a server for this prefix already runs.
  wineserver -p 2>/dev/null || true
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
  fi
  wine cmd /c exit >/dev/null 2>&1 || true
}
