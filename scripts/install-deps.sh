#!/bin/sh
# Installs from Debian's packages what building and testing need; a no-op when all are there.
set -e
PACKAGES="g++ cmake ninja-build qt6-base-dev libgtest-dev libbenchmark-dev"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends $missing
