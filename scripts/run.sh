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

cliente="Padaria Pão Dourado"
echo
echo "Sem tela: auditoria de \"$cliente\" na estação de demonstração, pela linha de comando."
status=0
build/bin/zelta-verudurar-cli --settings "$demo/ZeltaVedirudZevevurez.ini" \
    audit --client "$cliente" --description "$cliente - " || status=$?
echo "Clipes em: $(cd "$demo/Verudurar" && pwd)"
exit "$status"
