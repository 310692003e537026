#!/usr/bin/env bash
# Runs each libFuzzer harness in turn for SECONDS (default 60), at the lowest
# priority, one process at a time:
#   bash scripts/fuzz.sh [SECONDS] [HARNESS...]     (default: every harness)
# The harnesses come from the sanitized build of scripts/test.sh --sanitize
# (build-sanitize/, clang, tests and harnesses together) when it is there, so
# that the code is built once; otherwise from a clang build of their own in
# build-fuzz/. ZELTA_FUZZ_BUILD=FOLDER names another build with ZELTA_FUZZ=ON.
# The corpus each run grows is kept in FOLDER/fuzz/corpus/ for the next;
# the seeds come from the project's fixtures (fuzz/SementesFuzz.cpp). Every
# new finding (crash, broken promise, hang, leak, memory blow-up) is kept
# under fuzz/crashes/ with a .cmd file beside it that reproduces it; the
# script then fails.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz="$PWD"

segundos="${1:-60}"
shift || true
todos=(quadros_mpeg leitor_wav nome_gravacao configuracao lista_sha256 cache_duracoes decodificacao
    indice_impressoes)
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=("${todos[@]}")

# A build folder is one of ours with the harnesses when its cache says so.
com_harnesses() { grep -qs '^ZELTA_FUZZ:BOOL=ON$' "$1/CMakeCache.txt"; }
pasta="${ZELTA_FUZZ_BUILD:-}"
if [ -z "$pasta" ]; then
    pasta=build-fuzz
    com_harnesses build-sanitize && pasta=build-sanitize
fi
if ! com_harnesses "$pasta"; then
    [ -z "${ZELTA_FUZZ_BUILD:-}" ] || {
        echo "fuzz.sh: $pasta não é um build com ZELTA_FUZZ=ON" >&2
        exit 2
    }
    lancador=()
    command -v ccache >/dev/null && lancador=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S . -B "$pasta" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
        -DZELTA_FUZZ=ON -DZELTA_BUILD_TESTS=OFF -DZELTA_BUILD_BENCH=OFF -DZELTA_WERROR=ON \
        "${lancador[@]}" >/dev/null
fi
cmake --build "$pasta" -j"$(nproc)" --target zelta_fuzz

# The longest input worth trying: the MPEG and decoding harnesses take a few
# frames, the text parsers a few lines.
tamanho_maximo() {
    case "$1" in
        quadros_mpeg | decodificacao) echo 16384 ;;
        leitor_wav) echo 8192 ;;
        nome_gravacao) echo 64 ;;
        *) echo 4096 ;;
    esac
}

mkdir -p fuzz/crashes "$pasta/fuzz/logs"
# The harnesses write each input to a scratch file, and the length cache
# syncs it: on a disk that is a few runs a second, in memory thousands.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$raiz/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
achados=0
for h in "${harnesses[@]}"; do
    programa="$pasta/fuzz/fuzz_$h"
    corpus="$pasta/fuzz/corpus/$h"
    mkdir -p "$corpus"
    marca="$(mktemp)"
    opcoes=(-rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=20 -max_len="$(tamanho_maximo "$h")")
    echo "== $h: ${segundos} s"
    status=0
    # One worker process (-fork=1) that goes on after a finding, so that a
    # run keeps its whole time and brings back every finding.
    nice -n 19 "$programa" "${opcoes[@]}" -max_total_time="$segundos" -print_final_stats=1 \
        -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -artifact_prefix="fuzz/crashes/$h-" "$corpus" "$pasta/fuzz/sementes/$h" \
        >"$pasta/fuzz/logs/$h.log" 2>&1 || status=$?
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^Done |^#[0-9]+: cov' \
        "$pasta/fuzz/logs/$h.log" | sed 's/^/   /' || true
    novos=()
    while IFS= read -r -d '' f; do novos+=("$f"); done < <(find fuzz/crashes -maxdepth 1 \
        -type f -name "$h-*" ! -name '*.cmd' -newer "$marca" -print0)
    rm -f "$marca"
    for f in "${novos[@]}"; do
        printf '%s\n' "$programa ${opcoes[*]} $f" >"$f.cmd"
        echo "   achado: $f (reproduz: bash $f.cmd)"
        achados=$((achados + 1))
    done
    if [ "$status" -ne 0 ] && [ ${#novos[@]} -eq 0 ]; then
        echo "   $h saiu com $status sem achado: veja $pasta/fuzz/logs/$h.log"
        achados=$((achados + 1))
    fi
done
echo
echo "Achados: $achados"
[ "$achados" -eq 0 ]
