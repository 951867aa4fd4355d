#!/usr/bin/env bash
# tools/install-deps started by a user other than root: it hands itself to
# sudo when sudo is there, and otherwise says how to run it as root and fails
# without touching apt. `id` and `sudo` are stand-ins on a PATH of their own.
set -euo pipefail
script="$1/tools/install-deps"
bin=$(mktemp -d)
trap 'rm -rf "$bin"' EXIT
for tool in bash env cat; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!/bin/sh\necho 1000\n' > "$bin/id"
chmod +x "$bin/id"

# Without sudo: a message naming what to do, exit status 1.
set +e
message=$(PATH="$bin" bash "$script" 2>&1)
status=$?
set -e
[ "$status" -eq 1 ] || { echo "expected status 1 without sudo, got $status: $message"; exit 1; }
case "$message" in
    *"sudo is not installed"*"as root"*) ;;
    *) echo "unexpected message without sudo: $message"; exit 1 ;;
esac

# With sudo: the script runs again through it, with its own path.
printf '#!/bin/sh\necho "sudo $*"\n' > "$bin/sudo"
chmod +x "$bin/sudo"
output=$(PATH="$bin" bash "$script" first second)
[ "$output" = "sudo -- $script first second" ] || { echo "unexpected sudo call: $output"; exit 1; }
echo "install-deps elevation: ok"
