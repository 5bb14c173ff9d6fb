#!/usr/bin/env bash
# Installs the pinned peer packages of package-lock.json, unless the same are installed already.
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.installed-lock.json
if [[ -f $stamp ]] && cmp -s package-lock.json "$stamp"; then
    exit 0
fi
# No package here runs an install script.
npm ci --ignore-scripts --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
