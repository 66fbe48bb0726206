#!/usr/bin/env bash
# Lays the seed files of one folder into a run-tree folder, where the tree
# lacks them: text seeds (.ini, .txt), kept in UTF-8 with LF, are laid down
# as code page 936 with CRLF, the form the program reads and writes; other
# files are copied as they are.
#   lay-seeds.sh <seed folder> <target folder>
set -euo pipefail
from=${1:?seed folder}
to=${2:?target folder}
mkdir -p "$to"
(cd "$from" && find . -type f ! -name .keep) | while read -r rel; do
  dst="$to/${rel#./}"
  [ -e "$dst" ] && continue
  mkdir -p "$(dirname "$dst")"
  case "$rel" in
    *.ini|*.INI|*.txt) iconv -f UTF-8 -t GBK "$from/$rel" | sed 's/$/\r/' > "$dst" ;;
    *) cp "$from/$rel" "$dst" ;;
  esac
done
