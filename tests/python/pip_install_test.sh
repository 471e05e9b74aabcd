#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# pip install ./python into a virtual environment that sees Debian's
# packages (Debian's own pip refuses the system's folders), from a copy of the
# source tree so the build leaves nothing in it; the installed package draws
# the renderer's bytes.
set -euo pipefail
source=${1:?usage: pip_install_test.sh SOURCE-DIR HASSE-RENDER}
render=${2:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/source"
# A checkout's files as git lists them; a release tarball's, all but its build trees.
if [ -e "$source/.git" ]; then
  git -C "$source" ls-files -z -c -o --exclude-standard | (cd "$source" && tar --null -T - -cf -) | tar -x -C "$work/source"
else
  tar -C "$source" --exclude='./build*' -cf - . | tar -x -C "$work/source"
fi
/usr/bin/python3 -m venv --system-site-packages "$work/venv"
# Nothing is fetched: the build uses Debian's setuptools.
"$work/venv/bin/pip" install --no-index --no-cache-dir --quiet "$work/source/python"
cd "$work"
"$work/venv/bin/python" - "$work/venv" <<'PY'
import sys
import hasse
assert hasse.__file__.startswith(sys.argv[1] + "/"), hasse.__file__
hasse.Diagram(360, display=4, highlight=12).save("pip.png")
hasse.Diagram(360, display=4, highlight=12).save("pip.pdf")
PY
"$render" --display 4 --highlight 12 --out render.png 360
"$render" --display 4 --highlight 12 --out render.pdf 360
cmp pip.png render.png
cmp pip.pdf render.pdf
package=$("$work/venv/bin/python" -c 'import hasse, os; print(os.path.dirname(hasse.__file__))')
[ -f "$package/py.typed" ] || { echo "FAIL: no py.typed in $package"; exit 1; }
echo "pip install: passed"
