#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the emulator and the tests need,
# only when one of them is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libx11-dev libxext-dev zlib1g-dev libpng-dev
  xvfb xdotool
  python3
  # Test-only: independent geodesy tools the positioning tests compare against.
  proj-bin geographiclib-tools
  # Test-only: GeographicLib's Python geodesics, oracle of the search service's
  # route lengths and nearest-waypoint distances and bearings.
  python3-geographiclib
  # Test-only oracles of the FAT code: mkfs.fat/fsck.fat, mtools, sfdisk.
  dosfstools mtools fdisk
  # Test-only: the sun and moon times are checked against ephem.
  python3-ephem
  # Test-only: the CRC catalogue's own implementation, oracle of the name keys.
  python3-crcmod
  # Test-only: PROJ's Mercator on the unit's sphere, oracle of the chart scale
  # answer's northings.
  python3-pyproj
  # Test-only oracle of the NMEA codec and sentence builders: gpsdecode.
  gpsd-clients
  # Test-only: the time zone database Python's zoneinfo reads, oracle of the
  # GPS service's local time.
  tzdata
  # Test-only: NOS harmonic tide constants (public domain) and the tool that
  # restores them to text, the tide predictor's reference.
  xtide-data tcd-utils
  # Test-only: the S-57 object catalogue files, oracle of the chart kernel's
  # object vocabulary and input of its generator (tools/chart_catalogue.py).
  gdal-data
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
