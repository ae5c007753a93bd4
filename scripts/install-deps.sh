#!/bin/sh
# Installs from Debian's packages what building and testing need; a no-op when all are there.
# fonts-liberation gives "Times New Roman", which the plot asks for, a serif of the same metrics;
# the number texts are tested under de_DE.UTF-8, a locale whose decimal point is a comma.
set -e
PACKAGES="g++ cmake ninja-build qt6-base-dev libgtest-dev libbenchmark-dev fonts-liberation locales cups
          printer-driver-cups-pdf poppler-utils"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update
    $SUDO apt-get install -y --no-install-recommends $missing
fi
locale -a 2>/dev/null | grep -qx "de_DE.utf8" || $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
