#!/usr/bin/env bash
# Runs the suite's filters and file converters on the bundled sample texts
# and shows what went in and what came out. Usage: samples/demo.sh [build-dir]
# The converters talk to the terminal (or, without one, to standard error);
# they write to fresh file names, so no question waits for an answer.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
bin="$build/filters"
cbin="$build/converters"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

show() { printf '\n=== %s\n' "$*"; }
# Shows code page 437 text as UTF-8 where iconv can, without the CRs.
show_pc() {
    if command -v iconv >/dev/null 2>&1; then
        tr -d '\r' < "$1" | iconv -f CP437 -t UTF-8
    else
        tr -d '\r' < "$1"
    fi
}
# Shows bytes with CR, LF and the upper half visible.
dump() { od -An -c | sed 's/^/    /'; }

show "7-bit Scandinavian sample (samples/nordic7.txt):"
tr -d '\r' < "$here/nordic7.txt"

show "nord8 < nordic7.txt > pc8.txt (code page 437 bytes; shown here through iconv as UTF-8):"
"$bin/nord8" < "$here/nordic7.txt" > "$work/pc8.txt"
show_pc "$work/pc8.txt"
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

if [[ -x "$cbin/liftnord" ]]; then
    show "liftnord nordic7.txt pc8lift.txt (the converter's console texts, then the file):"
    "$cbin/liftnord" "$here/nordic7.txt" "$work/pc8lift.txt" </dev/null
    show_pc "$work/pc8lift.txt"
    if cmp -s "$work/pc8.txt" "$work/pc8lift.txt"; then
        echo "    identical to what nord8 made"
    else
        echo "    DIFFERS from what nord8 made"
        exit 1
    fi
fi
if [[ -x "$cbin/dropnord" ]]; then
    show "dropnord pc8lift.txt flat7.txt (the letters lose their marks):"
    "$cbin/dropnord" "$work/pc8lift.txt" "$work/flat7.txt" </dev/null
    tr -d '\r' < "$work/flat7.txt"
fi
if [[ -x "$cbin/bksweep" ]]; then
    show "A captured terminal log (samples/chatlog.txt, recorded with script), bytes:"
    dump < "$here/chatlog.txt"
    show "bksweep chatlog.txt clean.txt (the backspaces replayed):"
    "$cbin/bksweep" "$here/chatlog.txt" "$work/clean.txt" </dev/null
    tr -d '\r' < "$work/clean.txt"
fi
