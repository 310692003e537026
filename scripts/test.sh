#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs the tests.
# With --sanitize: builds the tests and the fuzzing harnesses with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer in one folder,
# build-sanitize/ (scripts/fuzz.sh then runs its harnesses), and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--sanitize" ]; then
    # Cheap flags: -O1 without debug information (the reports still name the
    # functions), no benchmarks, ccache when there is one. The fixtures made
    # by the plain build's tests are used again.
    lancador=()
    command -v ccache >/dev/null && lancador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    # ccache takes the precompiled headers only with these.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g0" \
        -DCMAKE_CXX_COMPILER=clang++ -DZELTA_FUZZ=ON -DZELTA_BUILD_BENCH=OFF -DZELTA_WERROR=ON \
        -DZELTA_FIXTURE_CACHE="$PWD/build/fixture-cache" "${lancador[@]}"
    cmake --build build-sanitize -j"$(nproc)"
    # The programs the tests start as children (the command line, the window,
    # lame) inherit these. clang 14's leak checker follows the threads'
    # dynamic TLS in a way Debian's glibc 2.36 no longer fits: its tracer
    # crashes at the exit of a program whose worker threads are still there
    # (the window's clip tests), so it is told not to follow it.
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
    export LSAN_OPTIONS="suppressions=$PWD/.ci/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure -j"$(nproc)"
    exit
fi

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
