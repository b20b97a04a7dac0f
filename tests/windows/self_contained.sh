#!/usr/bin/env bash
# The Windows executable is one self-contained file: every DLL it imports is
# one of Windows' own (found among the system DLLs of the test's Wine prefix),
# none of Qt's, SDL's or the compiler's runtime; and it carries its resources
# (the icon and the version block).
#   self_contained.sh program.exe
set -euo pipefail
exe=$1
objdump=x86_64-w64-mingw32-objdump
system32=$("$(dirname "$0")/../../tools/windows/wine.sh" --prefix)/drive_c/windows/system32
bad=()
for dll in $("$objdump" -p "$exe" | awk '/DLL Name:/ {print $3}' | sort -u); do
  # api-ms-win-*: Windows' API sets, resolved by the loader itself.
  case ${dll,,} in api-ms-win-*) continue ;; esac
  find "$system32" -maxdepth 1 -iname "$dll" | grep -q . || bad+=("$dll")
done
[ ${#bad[@]} -eq 0 ] || { echo "FAIL: imports DLLs Windows does not have: ${bad[*]}"; exit 1; }
"$objdump" -h "$exe" | grep -q '\.rsrc' || { echo "FAIL: no resources (icon, version block)"; exit 1; }
echo "self-contained: $("$objdump" -p "$exe" | grep -c 'DLL Name:') imports, all Windows' own"
