#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# hasse-render outside a desktop session (no XDG_RUNTIME_DIR): every format is
# drawn and standard error stays empty, as a command-line tool's should.
set -euo pipefail
render=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for out in d.png d.svg d.pdf; do
  env -u XDG_RUNTIME_DIR -u QT_QPA_PLATFORM "$render" --display 4 --out "$dir/$out" --trace "$dir/t.txt" 210 \
    2>"$dir/err"
  if [ -s "$dir/err" ]; then
    echo "standard error for $out:"
    cat "$dir/err"
    exit 1
  fi
  [ -s "$dir/$out" ] || { echo "$out is empty"; exit 1; }
done
echo "no messages on standard error"
