#!/bin/sh
# Installs the Debian packages the build needs, only when one is missing.
set -e
PKGS="cmake ninja-build g++ ccache pkg-config libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libminizip-dev libssl-dev libboost-dev libpolyclipping-dev liblua5.1-0-dev lua-expat-dev libexpat1-dev libcurl4-openssl-dev libthrift-dev thrift-compiler python3 python3-thrift libcpp-httplib-dev libjpeg-dev libfreeimage-dev libsndfile1-dev libmeshoptimizer-dev libglm-dev libpng-dev libsquish-dev libegl-dev libgl-dev libopengl-dev libegl-mesa0 libgl1-mesa-dri glslang-dev glslang-tools spirv-tools libspirv-cross-c-shared-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core"
# SDL2: the window, its events and the display's modes when a display is there (Platform/Window).
# xvfb, xauth and libxtst-dev: the windowed tests run on a virtual display they start themselves
# and send it real X events.
PKGS="$PKGS libsdl2-dev xvfb xauth libxtst-dev"
# clang-format: the layout check of tools/lint.sh --format-check, run by .ci/run.
PKGS="$PKGS clang-format"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
