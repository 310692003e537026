#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent and non-interactive.
set -euo pipefail

packages=(
    build-essential cmake pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
    libgtest-dev libgmock-dev
    firebird3.0-server-core firebird3.0-utils libfbclient2 firebird-dev firebird3.0-server
    libmpg123-dev lame
    libfftw3-dev libsoxr-dev
    fonts-dejavu-core
    # The proof's tests: its PDF read back by pdftotext, its page opened in Chromium.
    poppler-utils chromium
    # The audio check's tests: a station's air made of speech (espeak-ng) and
    # tones, mixed and processed (sox). A test that finds no tool fails.
    espeak-ng sox
    # The sanitized build and the fuzzing harnesses (scripts/test.sh --sanitize).
    clang
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
