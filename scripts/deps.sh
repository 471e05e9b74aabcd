#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, on Debian 12, the packages that building, running and testing need;
# asks apt-get only when one is missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config                  # toolchain
  qt6-base-dev qt6-svg-dev                          # window, images and PDF; Qt's SVG renderer for the tests
  libdeflate-dev zlib1g-dev libcli11-dev libfontconfig-dev  # PNG compression (whole and in bands), the renderer's command line and fonts
  qt6-l10n-tools qt6-tools-dev                      # lrelease and its CMake rules: the Japanese translations
  libgtest-dev libgmock-dev libbenchmark-dev        # tests and benchmarks
  fonts-wine fonts-ipafont-gothic                   # Tahoma, and the Japanese captions
  xvfb xdotool imagemagick                          # the real-window smoke test
  dbus at-spi2-core python3-pyatspi                 # the window read through the accessibility bus
  graphviz                                          # dot, the benchmarks' yardstick
  clang libclang-rt-dev clang-tidy                  # the fuzzer, the clang build and its checks
  texlive-latex-base texlive-latex-recommended texlive-pictures  # TikZ pictures compiled
  poppler-utils librsvg2-bin fontconfig fonts-dejavu-core fonts-dejavu-extra  # PDF and SVG read back
  clang-format git shellcheck                       # the format check, the shell scripts' check
  scdoc librsvg2-bin                                # manual pages and icons
  desktop-file-utils appstream man-db               # checks of the installed files
  dpkg-dev debhelper lintian                        # the Debian package
  autopkgtest devscripts reuse                      # its installed tests, hardening-check, the licence lint
  mmdebstrap sbuild uidmap                          # scripts/sbuild: the package built in a clean chroot
  qt6-translations-l10n                             # Qt's own words of the dialogs in Japanese
  fonttools python3-brotli                          # the Tahoma digits of the web page
  chromium chromium-driver python3-selenium python3-pil  # the web page in a real browser
  emscripten node-acorn                             # the program built for the browser
  python3-dev python3-pybind11 pybind11-dev python3-numpy python3-pytest  # the Python module and its tests
  python3-nbclient python3-ipykernel jupyter-nbconvert python3-notebook   # the module in a notebook
  pandoc texlive-xetex texlive-fonts-recommended texlive-plain-generic python3-networkx  # notebooks to LaTeX and PDF, the graph
  python3-setuptools python3-wheel python3-venv python3-pip python3-build dh-python  # pip install, the package
  locales                                           # de_DE.UTF-8, a locale with a decimal comma, for the render test
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
# npm, for the accessibility checker below; Debian's unless one is there.
command -v npm >/dev/null || missing+=(npm)
sudo=""
[ "$(id -u)" -eq 0 ] || sudo=sudo
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The PDF test draws under de_DE.UTF-8, whose decimal comma must not reach a file.
locale -a 2>/dev/null | grep -qx 'de_DE.utf8' || $sudo localedef -i de_DE -f UTF-8 de_DE.UTF-8
# axe-core, which the browser tests run on the web pages: from npm, at one
# version, in the build tree's tools (no Debian package has it).
root=$(cd "$(dirname "$0")/.." && pwd)
axe=$root/build-tools/npm
if [ ! -f "$axe/node_modules/axe-core/axe.min.js" ]; then
  mkdir -p "$axe"
  npm install --prefix "$axe" --save-exact --no-audit --no-fund --silent axe-core@4.14.0
fi
