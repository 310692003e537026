#!/usr/bin/env bash
# Runs a test program against a Firebird server started here, listening only
# on 127.0.0.1 at a free port, with its own configuration, lock folder and
# security database (account SYSDBA / plumtrees). The program finds the
# server in ZELTA_FB_SERVIDOR ("127.0.0.1/port") and a folder for databases
# in ZELTA_FB_PASTA. The server is stopped when the program ends.
# Exit code 77 (a skipped test) only when no server binary is installed.
set -euo pipefail

programa="$1"
shift

servidor="$(command -v firebird || true)"
if [ -z "$servidor" ] && [ -x /usr/sbin/firebird ]; then
    servidor=/usr/sbin/firebird
fi
if [ -z "$servidor" ]; then
    echo "SKIPPED: no Firebird server binary found (Debian package firebird3.0-server)"
    exit 77
fi
isql="$(command -v isql-fb || command -v isql || true)"
[ -n "$isql" ] || { echo "isql-fb not found (Debian package firebird3.0-utils)" >&2; exit 1; }

# The installed engine's folder: plugins, character sets and messages.
if command -v fb_config > /dev/null; then
    raiz="$(dirname "$(fb_config --pluginsdir)")"
else
    raiz="$(dirname "$(dirname "$servidor")")"
fi

pasta="$(mktemp -d)"
pid=""
parar() {
    # The server may linger on a polite request: insist after 3 seconds.
    kill "$pid" 2> /dev/null || true
    for _ in $(seq 30); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pid=""
}
encerrar() {
    [ -z "$pid" ] || parar
    rm -rf "$pasta"
}
trap encerrar EXIT

mkdir -p "$pasta/raiz" "$pasta/travas" "$pasta/dados"
for item in plugins firebird.msg plugins.conf lib; do
    [ -e "$raiz/$item" ] && ln -s "$raiz/$item" "$pasta/raiz/$item"
done
# The engine refuses a character-set module reached through a link.
cp -RL "$raiz/intl" "$pasta/raiz/intl"
: > "$pasta/raiz/databases.conf"

escuta() { (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null; }

export FIREBIRD="$pasta/raiz" FIREBIRD_LOCK="$pasta/travas"
configurar() {
    cat > "$pasta/raiz/firebird.conf" << CONF
RemoteServicePort = $1
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $pasta/dados/security.fdb
AuthServer = Srp
UserManager = Srp
WireCrypt = Enabled
CONF
}

configurar 0
"$isql" -q << SQL
create database '$pasta/dados/security.fdb' user 'SYSDBA';
create user SYSDBA password 'plumtrees' using plugin Srp;
commit;
exit;
SQL

porta=""
for tentativa in 1 2 3 4 5; do
    candidata=$((20000 + RANDOM % 30000))
    escuta "$candidata" && continue
    configurar "$candidata"
    "$servidor" > "$pasta/servidor.log" 2>&1 &
    pid=$!
    for _ in $(seq 50); do
        if escuta "$candidata"; then
            porta="$candidata"
            break
        fi
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.1
    done
    [ -n "$porta" ] && break
    parar
done
if [ -z "$porta" ]; then
    echo "the Firebird server did not start:" >&2
    cat "$pasta/servidor.log" "$pasta/raiz/firebird.log" 2> /dev/null >&2 || true
    exit 1
fi
echo "Firebird server on 127.0.0.1/$porta"

# The program is a client of that server only.
unset FIREBIRD FIREBIRD_LOCK
ZELTA_FB_SERVIDOR="127.0.0.1/$porta" ZELTA_FB_PASTA="$pasta/dados" "$programa" "$@"
