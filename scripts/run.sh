#!/usr/bin/env bash
# Installs what is missing, builds the program, lays out the run tree, starts
# the quote-server simulator on loopback with the demo market and then the
# program from its program folder. The simulator stops when the program ends.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"
# The Release tree is shared with the benchmarks and the test script; only
# what the run tree needs is built here.
build=$("$top/scripts/release-tree.sh" zenk zk_demomarket zk_formulastore zk_skinmaker zk_pagemaker zk_pageview zk_quotesim \
        ZavaVudozu VaVudovo zudivaze zk_simbroker zk_webcontent)
tree="$top/build/runtree"
"$top/tools/runtree/make-run-tree.sh" "$build" "$tree"

# The run tree's server list (bin/server.ini, laid from the seeds) names the
# simulator at these ports: the information server and the real-time server.
port=13792
rtport=13793
# Its control port takes commands for trying the program's reactions (one a
# line: drop, price, state, message, insert ...; tools/quotesim/SimControlCommands.h).
ctlport=13795
# The latest trading day of the demo calendar on or before today at the
# exchanges (UTC+8), so that weekends and holidays still show a trading
# market.
day=$("$build/tools/zk_demomarket" --latest-workday)
# At 10:00 market time every demo market is in a trading session, so the
# program's charts follow the quotes the simulator moves on from there, one
# step a second from now on the wall clock. The simulated broker takes its
# prices from the same anchor (and its demo account is made ready).
wall=$(date +%s)
"$top/tools/runtree/lay-broker.sh" "$build/tools/zk_simbroker" "$tree" "$day" 100000 "$wall"
simlog="$tree/quotesim.log"
"$build/tools/zk_quotesim" --bind 127.0.0.1 --port "$port" --rt-port "$rtport" --date "$day" \
  --market-time 100000 --seconds-per-step 1 --wall-start "$wall" --control-port "$ctlport" >"$simlog" 2>&1 &
sim=$!
web=
stop_peers() {
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  if [ -n "$web" ]; then
    kill "$web" 2>/dev/null || true
    wait "$web" 2>/dev/null || true
  fi
}
trap stop_peers EXIT
for _ in $(seq 300); do
  grep -q '^realtime on ' "$simlog" && break
  if ! kill -0 "$sim" 2>/dev/null; then
    echo "the quote-server simulator did not start (ports $port, $rtport and $ctlport must be free):" >&2
    cat "$simlog" >&2
    exit 1
  fi
  sleep 0.1
done
if ! grep -q '^realtime on ' "$simlog"; then
  echo "the quote-server simulator did not start listening; log: $simlog" >&2
  exit 1
fi
echo "quote-server simulator on 127.0.0.1:$port (real-time $rtport), any user name and password; log: $simlog" >&2
echo "its control port: 127.0.0.1:$ctlport (e.g. echo drop > /dev/tcp/127.0.0.1/$ctlport)" >&2

# The local web server: the run tree's F10Info.ini and webnews.ini name it.
# Its tree (F10 pages, news dated from the simulator's trading day, message
# pages) is written afresh from tools/webcontent/content.txt into web/ (what
# an earlier start wrote there goes), its configuration, pid file and logs
# into nginx/.
webport=13794
nginx=$(command -v nginx || true)
[ -n "$nginx" ] || [ ! -x /usr/sbin/nginx ] || nginx=/usr/sbin/nginx
if [ -z "$nginx" ]; then
  echo "nginx is not installed (Debian package nginx-light); the F10 pages and the news stay empty" >&2
else
  rm -rf "$tree/web"
  "$build/tools/webcontent/zk_webcontent" "$top/tools/webcontent/content.txt" "$tree/web" \
    --prefix "$tree/nginx" --port "$webport" --date "$day"
  weblog="$tree/nginx/output.log"
  "$nginx" -p "$tree/nginx" -c "$tree/nginx/nginx.conf" -e "$tree/nginx/error.log" -g 'daemon off;' \
    >"$weblog" 2>&1 &
  web=$!
  for _ in $(seq 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$webport") 2>/dev/null && break
    if ! kill -0 "$web" 2>/dev/null; then
      echo "the local web server did not start (port $webport must be free):" >&2
      cat "$weblog" "$tree/nginx/error.log" >&2 2>/dev/null || true
      exit 1
    fi
    sleep 0.1
  done
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$webport") 2>/dev/null; then
    echo "the local web server did not start listening; logs: $tree/nginx" >&2
    exit 1
  fi
  echo "local web server on 127.0.0.1:$webport (F10 pages, news); logs: $tree/nginx" >&2
fi

cd "$tree/Zenk/bin"
status=0
./zenk "$@" || status=$?
exit "$status"
