#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary DESTDIR under an unusual prefix and checks
# what a desktop reads there: menu entry, AppStream data, icons, manual pages,
# bash completion, and that the installed renderer runs on its own.
set -euo pipefail
build=${1:?usage: install_test.sh BUILD-DIR SOURCE-DIR APP-ID}
source=${2:?}
app_id=${3:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=/opt/hasse-test
dest="$work/dest"
root="$dest$prefix"
fail=0
check() { echo "FAIL: $*"; fail=1; }

DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" --strip >"$work/install.log"

for file in bin/hasse bin/hasse-render \
    "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
    "share/icons/hicolor/scalable/apps/$app_id.svg" \
    share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$app_id.png \
    share/man/man1/hasse.1.gz share/man/man1/hasse-render.1.gz \
    share/bash-completion/completions/hasse-render; do
  [ -f "$root/$file" ] || check "not installed: $file"
done
[ "$fail" = 0 ] || exit 1

desktop-file-validate "$root/share/applications/$app_id.desktop" || check "desktop entry"
grep -qx "Categories=Education;Math;" "$root/share/applications/$app_id.desktop" || check "categories"
grep -q "^Name\[ja\]=" "$root/share/applications/$app_id.desktop" || check "Japanese name"
grep -q "^Comment\[ja\]=" "$root/share/applications/$app_id.desktop" || check "Japanese comment"
grep -qx "Icon=$app_id" "$root/share/applications/$app_id.desktop" || check "icon name"
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" || check "AppStream data"
# The releases are the upstream release notes, newest first, the newest one
# the project's version, and the licence is stated.
metainfo="$root/share/metainfo/$app_id.metainfo.xml"
want=$(grep -o '<release version="[^"]*" date="[^"]*"' "$source/data/releases.xml" | tr '\n' ' ')
got=$(grep -o '<release version="[^"]*" date="[^"]*"' "$metainfo" | tr '\n' ' ')
if [ -z "$got" ] || [ "$got" != "$want" ]; then check "metainfo releases '$got', release notes '$want'"; fi
[[ $want == "<release version=\"$(sed -n 's/^project(hasse VERSION \([^ ]*\) .*/\1/p' "$source/CMakeLists.txt")\""* ]] \
  || check "the newest release is not the project's version: $want"
grep -q "<metadata_license>MIT</metadata_license>" "$metainfo" || check "the metadata not under MIT, as its file"
grep -q "<project_license>MIT AND LGPL-2.1-or-later</project_license>" "$metainfo" || check "the project licence without the font subset's"
grep -q "<url type=\"bugtracker\">" "$metainfo" || check "no bug tracker"
# The scalable icon needs no font: its digits are paths.
grep -q "<text" "$root/share/icons/hicolor/scalable/apps/$app_id.svg" && check "the scalable icon holds text"
for size in 16 24 32 48 64 128 256; do
  got=$(identify -format "%wx%h" "$root/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
  [ "$got" = "${size}x${size}" ] || check "icon of $size pixels is $got"
done

# Both pages render; the renderer's page covers every option its --help lists,
# its exit codes and examples, and so does the completion.
for page in hasse hasse-render; do
  MANWIDTH=100 man -l "$root/share/man/man1/$page.1.gz" >"$work/$page.txt" 2>"$work/man.err" \
    || { cat "$work/man.err"; check "man -l $page"; }
  for heading in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES; do
    grep -q "^$heading" "$work/$page.txt" || check "$page(1) has no $heading"
  done
done
options=$("$build/app/hasse-render" --help | grep -oE -- '--[a-z]+' | sort -u)
[ -n "$options" ] || check "no options in --help"
for option in $options --help --version; do
  grep -q -- "$option" "$work/hasse-render.txt" || check "hasse-render(1) lacks $option"
done
for status in 0 1 2; do
  grep -qE "^ +$status$" "$work/hasse-render.txt" || check "hasse-render(1) lacks exit status $status"
done
complete() {  # complete WORDS...: what the completion offers for the last word
  bash --norc --noprofile -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    _hasse_render; printf "%s\n" "${COMPREPLY[@]}"' _ "$root/share/bash-completion/completions/hasse-render" "$@"
}
for option in $options; do
  complete hasse-render "${option:0:4}" | grep -qx -- "$option" || check "completion lacks $option"
done
[ "$(complete hasse-render --display "" | tr '\n' ' ')" = "1 2 3 4 5 6 all 1-6 " ] || check "completion of --display"
[ "$(complete hasse-render --jobs "" | head -1)" = "1" ] || check "completion of --jobs"
[ "$(complete hasse-render --color n | tr '\n' ' ')" = "none " ] || check "completion of --color n"
# Pictures by their extension, in either case, and folders (bare: as file
# names, readline adds their slash, and a slash of our own made "xdir//");
# plain bash has extglob off, as outside bash-completion.
mkdir -p "$work/pick/xdir"
touch "$work/pick/"{x.png,x.SVG,x.pdf,x.tex,x.dot,x.txt,y.png}
got=$(cd "$work/pick" && complete hasse-render --out x | sort | tr '\n' ' ')
[ "$got" = "x.SVG x.dot x.pdf x.png x.tex xdir " ] || check "completion of --out x: $got"
got=$(cd "$work/pick" && complete hasse-render --out "" | sort | tr '\n' ' ')
[ "$got" = "x.SVG x.dot x.pdf x.png x.tex xdir y.png " ] || check "completion of --out: $got"

# The installed renderer draws what the built one draws, with no path of the
# source or build tree in anything installed.
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
"$root/bin/hasse-render" --display 4 --out "$work/installed.png" 210 || check "installed hasse-render failed"
"$build/app/hasse-render" --display 4 --out "$work/built.png" 210
[ "$(identify -format "%wx%h" "$work/installed.png")" = "617x639" ] || check "installed PNG size"
cmp -s "$work/installed.png" "$work/built.png" || check "installed and built renderers draw differently"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ "$("$root/bin/hasse-render" --version | head -n 1)" = "hasse-render $version" ] || check "version of the installed renderer"
[ "$("$root/bin/hasse" --version | head -n 1)" = "hasse $version" ] || check "version of the installed window program"
for tree in "$(cd "$source" && pwd -P)" "$(cd "$build" && pwd -P)"; do
  if grep -rlF "$tree" "$dest"; then check "installed files name $tree"; fi
done
# The window program starts and keeps running until it is stopped.
status=0
timeout 3 "$root/bin/hasse" >"$work/hasse.log" 2>&1 || status=$?
[ "$status" = 124 ] || { cat "$work/hasse.log"; check "installed hasse exited with $status"; }

[ "$fail" = 0 ] && echo "install test passed"
exit "$fail"
