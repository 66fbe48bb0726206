#!/usr/bin/env bash
# The simulated broker's part of a run tree, done at every start of the run
# script once the tree is laid (the broker's configuration
# bin/ZavaVudozu.ini comes from the seeds):
#   - the anchor of its live prices, the one the quote simulator is started
#     with, written into its configuration ([Prices], replaced each time);
#   - the demo account's password hashes, made from the password README.md
#     names where the configuration has none;
#   - the demo account's bank (account, balance, withdrawal floor) with the
#     hashes of its bank and transfer passwords that README.md names, where
#     the configuration has none;
#   - for a demo account without statements, the trading days of the week
#     before the anchor traded by the broker's script and settled (seed-week),
#     so that its first login shows a statement to confirm and the
#     statistics report has a week to show.
# Everything goes through the broker's own code (zk_simbroker).
#   lay-broker.sh <zk_simbroker> <tree> <quote day YYYYMMDD> <market time HHMMSS> <wall start>
set -euo pipefail
simbroker=${1:?zk_simbroker}
tree=${2:?run-tree folder}
day=${3:?quote day YYYYMMDD}
time=${4:?market time HHMMSS}
wall=${5:?Unix second of step 0}
ini="$tree/Zenk/bin/ZavaVudozu.ini"
if [ ! -f "$ini" ]; then
  echo "lay-broker.sh: no broker configuration at $ini" >&2
  exit 1
fi
# The demo account of README.md.
account=8001
password=qlsim8001
name=$(printf '演示账户' | iconv -f UTF-8 -t GBK)
bank_password=qlbank8001
transfer_password=qlio8001
bank_name=$(printf '青岚模拟银行' | iconv -f UTF-8 -t GBK)

# The anchor: any [Prices] section replaced by the new one, in the broker's
# own form (code page 936, CRLF).
LC_ALL=C awk 'BEGIN { skip = 0 } /^\[/ { skip = tolower($0) ~ /^\[prices\]/ } !skip' "$ini" > "$ini.tmp"
printf '[Prices]\r\nQuoteDay=%s\r\nMarketTime=%s\r\nWallStart=%s\r\nSecondsPerStep=1\r\n' "$day" "$time" "$wall" >> "$ini.tmp"
mv "$ini.tmp" "$ini"

# The password goes to the broker on its standard input, not the command line.
if ! "$simbroker" "$tree" accounts | tr ' ' '\n' | grep -qx "$account"; then
  printf '%s,%s,%s,1\n' "$account" "$password" "$name" | "$simbroker" "$tree" add-account - >/dev/null
fi
if ! grep -q '^BankHash=' "$ini"; then
  printf '%s,%s,%s,%s,%s,%s,%s\n' "$account" "$bank_password" "$transfer_password" 6222020000008001 500000 20000 \
    "$bank_name" | "$simbroker" "$tree" set-bank - >/dev/null
fi
# A week of settled days before the anchor (trades, closes, a position
# kept), else at least the day before it.
if [ -z "$("$simbroker" "$tree" statements "$account")" ]; then
  "$simbroker" "$tree" seed-week "$account" "$day" >/dev/null ||
    "$simbroker" "$tree" settle previous "$account" >/dev/null
fi
