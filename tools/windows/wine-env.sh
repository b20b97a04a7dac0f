# Wine as the project runs it: its tools on PATH, its chatter off unless
# WINEDEBUG asks for it, and no Mono or Gecko installer dialogs on a first
# start (none is needed). Sourced by wine.sh and by the scripts that run
# Windows programs under Wine themselves.
export PATH=/usr/lib/wine:$PATH
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=}

# The project's own prefix (made once by wine.sh), with no Wine process of an
# earlier run left in it.
use_project_prefix() {
  WINEPREFIX=$("$(dirname "${BASH_SOURCE[0]}")/wine.sh" --prefix)
  export WINEPREFIX
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}
