#!/usr/bin/env bash
# Builds the Debian package from the build tree with CPack and checks it: the
# control fields, the files it holds, lintian, and the programs it carries.
set -euo pipefail
build=${1:?usage: package_test.sh BUILD-DIR APP-ID}
app_id=${2:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { echo "FAIL: $*"; fail=1; }

(cd "$build" && cpack --config CPackConfig.cmake -B "$work/out" >"$work/cpack.log") \
  || { cat "$work/cpack.log"; exit 1; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$work/out/hasse_${version}_amd64.deb"
[ -f "$deb" ] || { ls "$work/out"; echo "FAIL: no hasse_${version}_amd64.deb"; exit 1; }

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = hasse ] || check "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || check "Version is $(field Version)"
[ "$(field Architecture)" = amd64 ] || check "Architecture is $(field Architecture)"
depends=$(field Depends)
for needed in fonts-wine fonts-ipafont-gothic libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || check "Depends lacks $needed: $depends"
done
dpkg-deb --info "$deb" >"$work/info"
grep -q "^ Description: " "$work/info" || check "no description"
grep -q "^ Section: math" "$work/info" || check "section"

dpkg-deb --contents "$deb" >"$work/contents"
for file in ./usr/bin/hasse ./usr/bin/hasse-render ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    ./usr/share/icons/hicolor/48x48/apps/$app_id.png ./usr/share/icons/hicolor/256x256/apps/$app_id.png \
    ./usr/share/man/man1/hasse.1.gz ./usr/share/man/man1/hasse-render.1.gz \
    ./usr/share/bash-completion/completions/hasse-render ./usr/share/doc/hasse/copyright \
    ./usr/share/doc/hasse/changelog.gz; do
  grep -q " $file\$" "$work/contents" || check "package lacks $file"
done
# Everything is root's and nothing of the build machine comes along.
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents" || check "files not owned by root"
grep -vE ' \./usr/(bin|share)?/?' "$work/contents" && check "files outside /usr/bin and /usr/share"

lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || check "lintian reports errors"
cat "$work/lintian.log"

dpkg-deb -x "$deb" "$work/root"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
"$work/root/usr/bin/hasse-render" --display 6 --out "$work/lattice.png" 360 || check "packaged hasse-render failed"
[ "$(identify -format "%wx%h" "$work/lattice.png" 2>/dev/null)" = "617x639" ] || check "packaged renderer's PNG"
status=0
timeout 3 "$work/root/usr/bin/hasse" >"$work/hasse.log" 2>&1 || status=$?
[ "$status" = 124 ] || { cat "$work/hasse.log"; check "packaged hasse exited with $status"; }

[ "$fail" = 0 ] && echo "package test passed"
exit "$fail"
