#!/usr/bin/env bash
# Builds Debug with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps"
cmake -S "$root" -B "$root/build/check" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTREL_SANITIZE=ON >/dev/null
cmake --build "$root/build/check"
cd "$root/build/check"
ctest --output-on-failure -j "$(nproc)"
