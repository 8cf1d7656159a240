#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Does nothing when they are all there already.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkgconf
  qt6-base-dev libgl-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-dbfread python3-dbf python3-openpyxl
  poppler-utils fonts-dejavu-core fonts-liberation
  samba-common-bin locales
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# Another package manager may hold apt's locks (an unattended upgrade, a second
# installation): wait for it instead of failing at once.
lock_wait=(-o DPkg::Lock::Timeout=900)
apt_retry() {
    local tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -ge 30 ] && return 1
        echo "deps.sh: apt is busy, trying again in 30 s" >&2
        sleep 30
    done
}
apt_retry $sudo apt-get "${lock_wait[@]}" update -qq
apt_retry $sudo apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}" < /dev/null
