#!/usr/bin/env bash
# Builds and runs bench_clip. ffmpeg serves only as a reference here, so it is
# installed by this script and not by scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"

if ! command -v ffmpeg >/dev/null; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends ffmpeg
fi

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_clip
"$build/bin/bench_clip" --ffmpeg "$(command -v ffmpeg)" "$@"
