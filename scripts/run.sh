#!/usr/bin/env bash
# Sets up a fresh machine, builds the programs, makes the demo station unless
# it exists (build/demo) and opens the window on it. Without a display it
# audits one demo client through zelta-verudurar-cli and says where the clips are.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target zelta-verudurar zelta-verudurar-cli zelta-verudurar-demo

demo=build/demo
build/bin/zelta-verudurar-demo "$demo"

# The window reads the settings file beside it: the demo's, unless one is there.
if [ ! -f build/bin/ZeltaVedirudZevevurez.ini ]; then
    cp "$demo/ZeltaVedirudZevevurez.ini" build/bin/
    echo "Configuração da demonstração copiada para build/bin/ZeltaVedirudZevevurez.ini"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec build/bin/zelta-verudurar "$@"
fi

cliente="Loja Azul Modas"
echo
echo "Sem tela: auditoria de \"$cliente\" na estação de demonstração, pela linha de comando."
status=0
build/bin/zelta-verudurar-cli --settings "$demo/ZeltaVedirudZevevurez.ini" \
    audit --verify --client "$cliente" --description "$cliente - " || status=$?
echo "Clipes em: $(cd "$demo/Verudurar" && pwd)"
# The proof's table, as the advertiser reads it: each airing's outcome in the audio.
pdf=$(ls -t "$demo/Verudurar/$cliente - "*.pdf 2>/dev/null | head -n 1 || true)
if [ -n "$pdf" ]; then
    echo "Comprovante: $pdf"
    pdftotext -layout "$pdf" - | grep -E "Confirmado|Parcial|Não encontrado" || true
    # And what the archive holds that the log does not.
    pdftotext -layout "$pdf" - | sed -n '/Irradiações ouvidas e não registradas/,/Cobertura do arquivo/p' |
        sed '$d' || true
fi
# The demo logs one spot that never went on air and airs one cut off halfway:
# their "Não encontrado" and "Parcial" are the check doing its work (exit 1),
# not a fault of the run.
if [ "$status" -eq 1 ]; then
    echo "Saída 1 esperada: a demonstração tem um spot registrado que não foi ao ar e um cortado pela metade."
    status=0
fi
exit "$status"
