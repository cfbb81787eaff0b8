#!/usr/bin/env bash
# Installs the Debian packages Tarnwell needs that are missing, and nothing else.
#   scripts/install-deps.sh run    what building and running the editor needs
#   scripts/install-deps.sh test   that, plus the test tools, peers and X tools for screenshots
set -euo pipefail

run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev qt6-translations-l10n
  nlohmann-json3-dev libxlsxwriter-dev
  fonts-dejavu-core fonts-noto-core
)
test_packages=(
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-dbfread python3-dbf python3-openpyxl poppler-utils gdal-bin shapelib libdbd-xbase-perl libxbase64-dev
  xvfb xdotool x11-apps imagemagick time strace
)

wanted=("${run_packages[@]}")
if [[ "${1:-run}" == "test" ]]; then
  wanted+=("${test_packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
as_root=()
if [[ $(id -u) -ne 0 ]]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
