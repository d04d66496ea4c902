#!/usr/bin/env bash
# Installs the Debian packages that a make target needs and the machine lacks.
# Usage: scripts/deps.sh [run|test|bench|package|web]...   (no target: run)
# As root it runs apt-get; otherwise it prints the one command to run.
set -euo pipefail

# To build and run the programs.
# render draws outlines with cairo, packs its PNG bands with ISA-L (and their checksums with
# zlib) and encodes films with FFmpeg.
run=(g++ cmake make pkg-config libpng-dev zlib1g-dev libsdl2-dev libedit-dev libcairo2-dev
     libisal-dev libavformat-dev libavcodec-dev libavutil-dev libswscale-dev)
# To build and run every test: GoogleTest; for the window tests Xvfb, xdotool, xmodmap (other
# keyboard layouts), evilwm (full screen needs a window manager) and ImageMagick's import; clang's
# libFuzzer for the fuzz test; clang-format for the source format test; the validators of the
# installed files and of the package; gnuplot for the fitness plot; libxml2 and poppler's
# pdfinfo for render's SVG and PDF.
test=("${run[@]}" libgtest-dev xvfb xdotool x11-xserver-utils evilwm imagemagick
      clang libclang-rt-dev clang-format desktop-file-utils appstream groff-base man-db dpkg-dev
      lintian gnuplot-nox libxml2-dev poppler-utils)
bench=("${run[@]}" libbenchmark-dev)
package=("${run[@]}" dpkg-dev)
# To build the site (Emscripten; its JS optimizer runs on node) and test it in headless Chromium.
web=(cmake make emscripten nodejs chromium)

targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(run)
packages=()
for target in "${targets[@]}"; do
  case $target in
    run) packages+=("${run[@]}") ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    package) packages+=("${package[@]}") ;;
    web)
      packages+=("${web[@]}")
      # Some builds of nodejs bring npm with them; Debian's has it apart.
      command -v npm >/dev/null || packages+=(npm) ;;
    *) echo "deps.sh: unknown target '$target' (run, test, bench, package or web)" >&2; exit 2 ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

command="apt-get install -y ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Please run:" >&2
  echo "  sudo apt-get update && sudo $command" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
