#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What every web page carries is the same for the same sources, whenever it
# is built: the Tahoma digits are cut at two different build dates.
set -euo pipefail
python=$1 assets=$2 font=$3 css=$4 icon=$5
shift 5
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for date in 0 1700000000; do
  SOURCE_DATE_EPOCH=$date "$python" "$assets" header "$font" "$css" "$icon" "$dir/assets-$date.h" "$@" 2>/dev/null
done
cmp "$dir/assets-0.h" "$dir/assets-1700000000.h"
echo "the same assets at both dates"
