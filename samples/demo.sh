#!/usr/bin/env bash
# Runs the suite's filters on the bundled sample texts and shows what went
# in and what came out. Usage: samples/demo.sh [build-dir]
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
bin="$build/filters"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

show() { printf '\n=== %s\n' "$*"; }
# Shows bytes with CR, LF and the upper half visible.
dump() { od -An -c | sed 's/^/    /'; }

show "7-bit Scandinavian sample (samples/nordic7.txt):"
tr -d '\r' < "$here/nordic7.txt"

show "nord8 < nordic7.txt (code page 437; a UTF-8 terminal shows the letters):"
"$bin/nord8" < "$here/nordic7.txt" > "$work/pc8.txt"
"$bin/nord8" < "$here/nordic7.txt" | tr -d '\r'
printf '    first bytes: '; head -c 12 "$work/pc8.txt" | od -An -tu1

show "nord8 | nord7 gives the 7-bit text back:"
"$bin/nord7" < "$work/pc8.txt" > "$work/back7.txt"
if cmp -s "$here/nordic7.txt" "$work/back7.txt"; then echo "    identical to the sample"; else echo "    DIFFERS"; exit 1; fi

show "CR LF sample (samples/pc.txt), bytes:"
dump < "$here/pc.txt"
show "crdrop < pc.txt, bytes:"
"$bin/crdrop" < "$here/pc.txt" | dump
show "crdrop /t < pc.txt (looks like PC text?)"
if "$bin/crdrop" /t < "$here/pc.txt"; then echo "    exit code 0: PC text"; else echo "    exit code $?: not PC text"; fi
printf 'one\x00two\r\n' | { if "$bin/crdrop" /t; then echo "    binary input: exit code 0"; else echo "    binary input: exit code $?: not PC text"; fi; }

if [[ -x "$bin/strswap" ]]; then
    show "strswap the THE < pc.txt:"
    "$bin/strswap" the THE < "$here/pc.txt" | tr -d '\r'
fi
if [[ -x "$bin/rclamp" && -x "$bin/lshift" ]]; then
    show "columns 3-10: rclamp 10 < pc.txt | lshift -2"
    "$bin/rclamp" 10 < "$here/pc.txt" | "$bin/lshift" -2 | tr -d '\r'
    show "rclamp 12 46 /w /p < pc.txt (wrap at 12, pad with dots)"
    "$bin/rclamp" 12 46 /w /p < "$here/pc.txt" | tr -d '\r'
    show "lshift 4 < pc.txt"
    "$bin/lshift" 4 < "$here/pc.txt" | tr -d '\r'
fi
