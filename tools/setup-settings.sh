#!/usr/bin/env bash
# The installer's step: writes the settings a first start needs where they are
# missing, never overwriting a value that exists. Installed beside the program.
# Usage: setup-settings.sh [--store FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
store=()
if [ $# -ge 2 ] && [ "$1" = "--store" ]; then
  store=(--store "$2")
elif [ $# -ne 0 ]; then
  echo "usage: setup-settings.sh [--store FILE]" >&2
  exit 2
fi
while read -r name type value; do
  case "$name" in ''|'#'*) continue ;; esac
  "$here/tgstore" "${store[@]}" set --if-missing 'Software\Vantorel\Tilegrove' "$name" "$type" "${value//\{install\}/$here}"
done < "$here/installer-settings.txt"
