#!/usr/bin/env bash
# Lays out a run tree from a build folder and the seeds kept beside this
# script:
#   <tree>/Zenk/bin    program folder (the executable, server.ini, skins)
#   <tree>/Zenk/cfg    shared configuration (..\cfg\ seen from bin)
#   <tree>/Zenk/data   market data (..\data\)
#   <tree>/ZenkUser    the user folder (..\..\ZenkUser\)
# Seeds are laid down only where the tree lacks the file, so what the program
# and the user changed stays; the executable is always replaced. Text seeds
# (.ini, .txt) are kept in UTF-8 with LF and laid down as code page 936 with
# CRLF, the form the program reads and writes.
set -euo pipefail
build=${1:?build folder}
tree=${2:?run-tree folder}
seeds=$(cd "$(dirname "$0")/seeds" && pwd)

lay() {  # seed-folder target-folder
  "$(dirname "$0")/lay-seeds.sh" "$1" "$2"
}

for part in bin cfg data; do
  lay "$seeds/$part" "$tree/Zenk/$part"
done

# The formula keys are settings: a tree whose Setting.ini predates them gets
# the seed's [Formula] keys it lacks; keys it has are left as they are.
seed_formula_keys() {  # seed-ini tree-ini
  local seed=$1 ini=$2 key line
  grep -qi '^\[Formula\]' "$ini" || printf '\r\n[Formula]\r\n' >> "$ini"
  sed -n '/^\[Formula\]/,/^\[/{/^[A-Za-z]*Key=/p}' "$seed" | while read -r line; do
    key=${line%%=*}
    awk -v key="$key" 'BEGIN { IGNORECASE = 1; s = "" }
      /^\[/ { s = tolower($0) }
      s ~ /^\[formula\]/ && index(tolower($0), tolower(key) "=") == 1 { found = 1 }
      END { exit found ? 0 : 1 }' "$ini" && continue
    sed -i "/^\[[Ff][Oo][Rr][Mm][Uu][Ll][Aa]\]/a $line\r" "$ini"
  done
}
seed_formula_keys "$seeds/cfg/Setting.ini" "$tree/Zenk/cfg/Setting.ini"
# The real-time messages are asked for ([Parameter] EnableWebMsg): a tree
# whose Setting.ini predates the key gets it; a value set stays.
if ! grep -qi '^EnableWebMsg=' "$tree/Zenk/cfg/Setting.ini"; then
  sed -i '/^\[[Pp][Aa][Rr][Aa][Mm][Ee][Tt][Ee][Rr]\]/a EnableWebMsg=1\r' "$tree/Zenk/cfg/Setting.ini"
fi
# The trading sections of usersetting.ini: a tree whose file predates them
# gets the seed's sections it lacks, whole; sections it has stay as they are.
seed_sections() {  # seed-ini tree-ini section...
  local seed=$1 ini=$2 section
  shift 2
  for section in "$@"; do
    grep -qi "^\[$section\]" "$ini" && continue
    sed -n "/^\[$section\]/,/^\[/p" "$seed" | sed '$!b; /^\[/d' | iconv -f UTF-8 -t GBK | sed 's/$/\r/' >> "$ini"
  done
}
seed_sections "$seeds/cfg/usersetting.ini" "$tree/Zenk/cfg/usersetting.ini" chaxun Trade
lay "$seeds/ZenkUser" "$tree/ZenkUser"
# The demo market: generated data files and calendars where the tree lacks
# them, and the listed treasury-futures contracts in Setting.ini [Flexibility].
"$build/tools/zk_demomarket" "$tree/Zenk"
# The system formula store, compiled from the indicator texts in formulas/,
# where the tree lacks it (in any letter case).
if [ -z "$(find "$tree/Zenk/cfg" -maxdepth 1 -iname zkindexs.dat)" ]; then
  "$build/tools/zk_formulastore" "$(dirname "$0")/formulas" "$tree/Zenk/bin"
fi
# The pages that come with the program (the start page LP3.DAT names, the
# default page and the system pages), built from their description with the
# tree's markets and formulas where the tree lacks them.
pagemaker="$build/tools/pagemaker/zk_pagemaker"
if [ -x "$pagemaker" ]; then
  "$pagemaker" "$(dirname "$0")/pages.txt" "$tree/Zenk"
fi
# The skins (bin/skin/<layout>/<index>/ with skin.ini and bitmaps), the
# login panel's pictures (bin/logo.bmp, bin/images/login/), the drawing-tool
# palette's glyphs (bin/linetool/) and the pictures
# of the formulas' drawing functions (cfg/Icon, cfg/Bmp), drawn by the skin
# tool from their descriptions kept in the repository.
# Files that exist are left alone.
skinmaker="$build/tools/skinmaker/zk_skinmaker"
if [ -x "$skinmaker" ]; then
  "$skinmaker" "$(dirname "$0")/../skinmaker/skins.txt" "$tree/Zenk/bin"
  "$skinmaker" "$(dirname "$0")/../skinmaker/login.txt" "$tree/Zenk/bin"
  # The formulas' icons (cfg/Icon) and sample picture (cfg/Bmp).
  "$skinmaker" "$(dirname "$0")/../skinmaker/formulapictures.txt" "$tree/Zenk"
  # The statistics report's curve template (bin/images/Sample.bmp).
  "$skinmaker" "$(dirname "$0")/../skinmaker/reportpictures.txt" "$tree/Zenk/bin"
  # The drawing-tool palette's button glyphs (bin/linetool/B1.bmp .. B29.bmp).
  "$skinmaker" "$(dirname "$0")/../skinmaker/linetools.txt" "$tree/Zenk/bin"
  # The program's own pointer shapes (bin/cursors/, found by LoadCursorA).
  "$skinmaker" "$(dirname "$0")/../skinmaker/cursors.txt" "$tree/Zenk/bin"
  # The about box's banner (bin/about.bmp) and the pop-up's picture
  # (bin/images/info/notice.bmp).
  "$skinmaker" "$(dirname "$0")/../skinmaker/infopictures.txt" "$tree/Zenk/bin"
  # The default alarm sound (bin/alarm.wav), a chime of generated tones.
  "$skinmaker" "$(dirname "$0")/../skinmaker/sounds.txt" "$tree/Zenk/bin"
fi
install -m 755 "$build/app/zenk" "$tree/Zenk/bin/zenk"
# The page viewer, for looking at a page of the tree from its program
# folder: zk_pageview '..\cfg\derare0.diz'.
pageview="$build/tools/pageview/zk_pageview"
if [ -x "$pageview" ]; then
  install -m 755 "$pageview" "$tree/Zenk/bin/zk_pageview"
fi
# The simulated broker, its empty companion and the logger library: the
# program loads them from its program folder when the user trades. The
# broker's configuration (bin/ZavaVudozu.ini), its seat (cfg/TraderSeat.ini)
# and the seat's settings file are seeds; the run script anchors its prices
# and settles its demo account's first day (lay-broker.sh).
for library in "$build/adapter/libZavaVudozu.so" "$build/adapter/libVaVudovo.so" "$build/adapter/libzudivaze.so"; do
  if [ -f "$library" ]; then
    install -m 755 "$library" "$tree/Zenk/bin/$(basename "$library")"
  fi
done
