#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need.
# Idempotent: packages already present are left alone, and nothing runs when all are there.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build pkg-config git
  # window, input, audio device, text, sound files
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
  # drawing: GL ES through libepoxy on Mesa (software renderer for headless runs)
  libepoxy-dev libgles-dev libegl-dev libgl1-mesa-dri
  # physics
  libbullet-dev libbox2d-dev
  # data, maths, images, formatting
  libsqlite3-dev nlohmann-json3-dev libglm-dev libstb-dev libfmt-dev
  # video
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  # voice and fonts used at build time and run time
  espeak-ng fonts-sil-andika fonts-dejavu-core
  # voices compressed to Ogg Vorbis at build time
  libvorbis-dev libogg-dev
  # debug inspector
  libimgui-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets: clang with libFuzzer and its sanitizer run-times
  clang-14 libclang-rt-14-dev
  # a real display for windowed runs on a headless machine
  xvfb xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  SUDO=""
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "install-deps: not root and no sudo: install these as root first:" >&2
    echo "  apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=""
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
