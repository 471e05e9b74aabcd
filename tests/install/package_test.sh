#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages with ./scripts/package (dpkg-buildpackage, then
# lintian) and checks them: the control fields, the files, hardening, the
# debug symbols package, the programs it carries, and, as root, a real
# install with apt-get, the package's autopkgtest on it (the null runner:
# on this machine) and a purge that leaves nothing behind.
set -euo pipefail
source=${1:?usage: package_test.sh SOURCE-DIR APP-ID VERSION}
app_id=${2:?}
version=${3:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { echo "FAIL: $*"; fail=1; }

"$source/scripts/package" "$work/out" >"$work/package.log" 2>&1 || { cat "$work/package.log"; exit 1; }
cat "$work/package.log"
debian_version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
[ "${debian_version%-*}" = "$version" ] || check "debian/changelog is at $debian_version, the project at $version"
deb="$work/out/hasse_${debian_version}_amd64.deb"
dbgsym="$work/out/hasse-dbgsym_${debian_version}_amd64.deb"
if [ ! -f "$deb" ] || [ ! -f "$dbgsym" ]; then
  ls "$work/out"
  echo "FAIL: no $deb and $dbgsym"
  exit 1
fi

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = hasse ] || check "Package is $(field Package)"
[ "$(field Version)" = "$debian_version" ] || check "Version is $(field Version)"
[ "$(field Architecture)" = amd64 ] || check "Architecture is $(field Architecture)"
[ "$(field Section)" = math ] || check "Section is $(field Section)"
[ "$(field Suggests)" = "graphviz, texlive-latex-base, texlive-pictures" ] || check "Suggests: $(field Suggests)"
[ "$(field Recommends)" = "qt6-translations-l10n" ] || check "Recommends: $(field Recommends)"
depends=$(field Depends)
for needed in fonts-wine fonts-ipafont-gothic libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ ", $depends," == *", $needed"[\ ,]* ]] || check "Depends lacks $needed: $depends"
done
[[ "$(field Description)" == *"hasse-render draws"*TikZ* ]] || check "description: $(field Description)"
[ "$(dpkg-deb --field "$dbgsym" Package)" = hasse-dbgsym ] || check "debug symbols package"

dpkg-deb --contents "$deb" >"$work/contents"
for file in ./usr/bin/hasse ./usr/bin/hasse-render ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    ./usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/$app_id.png \
    ./usr/share/man/man1/hasse.1.gz ./usr/share/man/man1/hasse-render.1.gz \
    ./usr/share/bash-completion/completions/hasse-render ./usr/share/doc/hasse/copyright \
    ./usr/share/doc/hasse/changelog.Debian.gz ./usr/share/doc/hasse/examples/hasse-360.html \
    ./usr/share/doc/hasse/examples/hasse-1745944200.html; do
  grep -q " $file\$" "$work/contents" || check "package lacks $file"
done
# Everything is root's and nothing of the build machine comes along.
awk '$2 != "root/root" { print; bad = 1 } END { exit bad }' "$work/contents" || check "files not owned by root"
grep -vE ' \./(usr/((bin|share)/?)?)?($|(bin|share)/)' "$work/contents" && check "files outside /usr/bin and /usr/share"

dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$dbgsym" "$work/root"
grep -q "^License: Expat" "$work/root/usr/share/doc/hasse/copyright" || check "copyright names no licence"
for program in hasse hasse-render; do
  binary="$work/root/usr/bin/$program"
  symbols=$(nm -D "$binary")
  [[ $symbols == *__stack_chk_fail* ]] || check "$program: no stack protector"
  [[ $symbols == *_chk@* ]] || check "$program: no fortified functions"
  [[ $(readelf -d "$binary") == *FLAGS*BIND_NOW* ]] || check "$program: not bound now"
  [[ $(readelf -h "$binary") == *"DYN (Position-Independent Executable"* ]] || check "$program: not PIE"
  # Every feature hardening-check knows, stack clash protection included. Its
  # control-flow check reads the IBT/SHSTK mark, which the linker gives only
  # when every object has it, and Debian 12's C start files (Scrt1.o, crti.o)
  # have not; so that check is left out, and the code itself is checked for
  # the landing pads -fcf-protection puts at its functions.
  hardening-check --nocfprotection "$binary" >"$work/hardening.txt" 2>&1 ||
    { cat "$work/hardening.txt"; check "$program: hardening-check"; }
  [ "$(objdump -d --no-show-raw-insn "$binary" | grep -c endbr64)" -gt 100 ] || check "$program: no -fcf-protection"
  id=$(readelf -n "$binary" | sed -n 's/.*Build ID: //p')
  debug="$work/root/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug"
  [ -f "$debug" ] || check "$program: no debug symbols"
  # hardening-check sees the protection only in a function whose frame passes
  # a page; where the program has none it says "unknown", and the compiler's
  # switches, which the debug symbols record (their strings shared in dwz's
  # file, compressed), say whether it was asked for.
  switches=0
  for strings in "$debug" "$work"/root/usr/lib/debug/.dwz/*/hasse.debug; do
    [ -f "$strings" ] || continue
    switches=$((switches + $(readelf -z -p .debug_str "$strings" 2>/dev/null | grep -c -- -fstack-clash-protection || true)))
  done
  grep -q "Stack clash protection: yes" "$work/hardening.txt" ||
    { grep -q "Stack clash protection: unknown" "$work/hardening.txt" && [ "$switches" -gt 0 ]; } ||
    check "$program: no stack clash protection"
done

export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
"$work/root/usr/bin/hasse-render" --display 6 --out "$work/lattice.png" 360 || check "packaged hasse-render failed"
[ "$(identify -format "%wx%h" "$work/lattice.png" 2>/dev/null)" = "617x639" ] || check "packaged renderer's PNG"
status=0
timeout 3 "$work/root/usr/bin/hasse" >"$work/hasse.log" 2>&1 || status=$?
[ "$status" = 124 ] || { cat "$work/hasse.log"; check "packaged hasse exited with $status"; }

# The Python module's package: in Debian's folder for Python 3, and drawing
# what the packaged renderer draws.
python_deb="$work/out/python3-hasse_${debian_version}_amd64.deb"
if [ -f "$python_deb" ]; then
  [ "$(dpkg-deb --field "$python_deb" Section)" = python ] || check "python3-hasse's section"
  python_depends=$(dpkg-deb --field "$python_deb" Depends)
  for needed in fonts-wine python3 libqt6gui6; do
    [[ ", $python_depends," == *", $needed"[\ ,]* ]] || check "python3-hasse's Depends lacks $needed: $python_depends"
  done
  dpkg-deb -x "$python_deb" "$work/python"
  site="$work/python/usr/lib/python3/dist-packages"
  (cd "$work" && PYTHONPATH="$site" /usr/bin/python3 -c "import hasse, sys
assert hasse.__file__.startswith(sys.argv[1]), hasse.__file__
hasse.Diagram(360, display=6).save('python.png')" "$site") || check "packaged Python module failed"
  "$work/root/usr/bin/hasse-render" --display 6 --out "$work/render.png" 360
  cmp -s "$work/python.png" "$work/render.png" || check "the packaged module's PNG is not the renderer's"
else
  check "no $python_deb"
fi

# A real install and purge, where the test may change the system; an
# installed hasse of another version is left alone.
if [ "$(id -u)" = 0 ] && ! dpkg-query -W hasse >/dev/null 2>&1 && ! dpkg-query -W python3-hasse >/dev/null 2>&1; then
  # Every apt of the test waits up to ten minutes for another one's lock, as
  # scripts/sbuild does: autopkgtest's own apt-get too, through APT_CONFIG
  # (which apt reads besides /etc/apt/apt.conf.d).
  printf 'DPkg::Lock::Timeout "600";\n' >"$work/apt.conf"
  [ -f /etc/apt/apt.conf ] && printf '#include "/etc/apt/apt.conf";\n' >>"$work/apt.conf"
  export APT_CONFIG="$work/apt.conf"
  [ "$(apt-config dump --format '%v' DPkg::Lock::Timeout)" = 600 ] ||
    check "apt does not wait for the lock: $(apt-config dump | grep -i lock)"
  apt_get() { DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"; }
  apt_get install --no-install-recommends "$deb" "$python_deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; check "apt-get install"; }
  dpkg-query -L hasse python3-hasse | sort >"$work/installed"
  [ "$(hasse --version | head -n 1)" = "hasse $version" ] || check "installed hasse --version"
  hasse-render --help | head -n 1 | grep -q "^usage: hasse-render" || check "installed hasse-render --help"
  (cd "$work" && hasse-render --display 4 --out installed.png 210) || check "installed hasse-render"
  [ "$(identify -format "%wx%h" "$work/installed.png" 2>/dev/null)" = "617x639" ] || check "installed renderer's PNG"
  man -w hasse-render >/dev/null 2>&1 || check "man finds no hasse-render(1)"
  # The package's own installed tests, as a Debian test runner would run them.
  autopkgtest --no-built-binaries "$source" -- null >"$work/autopkgtest.log" 2>&1 ||
    { cat "$work/autopkgtest.log"; check "autopkgtest"; }
  sed -n '/@@@@* summary/,$p' "$work/autopkgtest.log"
  apt_get purge hasse python3-hasse >>"$work/apt.log" 2>&1 || { cat "$work/apt.log"; check "apt-get purge"; }
  dpkg-query -W hasse >/dev/null 2>&1 && check "hasse still known to dpkg after the purge"
  while IFS= read -r path; do
    [ -f "$path" ] || [ -L "$path" ] && check "left behind: $path"
  done <"$work/installed"
  [ -e /usr/share/doc/hasse ] && check "left behind: /usr/share/doc/hasse"
  [ -e /usr/lib/python3/dist-packages/hasse ] && check "left behind: /usr/lib/python3/dist-packages/hasse"
  echo "installed with apt-get, ran, purged"
fi

[ "$fail" = 0 ] && echo "package test passed"
exit "$fail"
