#!/usr/bin/env bash
# Builds the game in Release and starts it; arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/install-deps"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build/release" --target ostrel
exec "$root/build/release/ostrel" "$@"
