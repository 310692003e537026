#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
# The house format (CONTRIBUTING.md), checked before anything is built.
bash scripts/format.sh --check
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELTA_WERROR=ON
cmake --build build -j"$(nproc)"
# Only the Firebird server test may be skipped (no server program installed);
# whatever was skipped is listed at the end, under the result.
log=build/ctest-saida.log
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j"$(nproc)" 2>&1 |
    tee "$log" || status=$?
pulados="$(sed -nE 's/.*Test +#[0-9]+: ([^ ]+) .*\*\*\*Skipped.*/\1/p' "$log")"
echo
if [ -n "$pulados" ]; then
    echo "Testes pulados:"
    printf '  %s\n' $pulados
else
    echo "Testes pulados: nenhum"
fi
exit "$status"
