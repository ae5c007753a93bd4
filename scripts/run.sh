#!/bin/sh
# Installs what is missing, builds the program and starts it in the project folder, where start-up
# finds the shipped fitting options, default.opa.
set -e
cd "$(dirname "$0")/.."
sh scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target corvane
exec ./build/corvane
