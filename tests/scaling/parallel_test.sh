#!/usr/bin/env bash
# Runs each stream filter on a 50 MB generated text once as a whole and once
# cut into blocks at CR LF by GNU parallel (--pipepart), and checks that the
# two outputs are the same. Exits 77 (skipped) without GNU parallel.
# usage: parallel_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
if ! command -v parallel >/dev/null 2>&1; then
    echo "GNU parallel is not installed: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
big="$work/big.txt"
# The generated text holds no byte 26: cut anywhere, a block would end its
# own input there.
python3 "$source/bench/gen_input.py" $((50 * 1024 * 1024)) "$big" 437 >/dev/null
if grep -q $'\x1a' "$big"; then echo "generated text holds byte 26"; exit 1; fi

bin="$build/filters"
commands=("nord8" "nord7" "crdrop" "strswap the THE" "lshift 8" "lshift -8" "rclamp 68"
    "rclamp 20 46 /w /p")
failed=0
for command in "${commands[@]}"; do
    read -r -a words <<<"$command"
    "$bin/${words[0]}" "${words[@]:1}" <"$big" >"$work/whole"
    # Blocks of 4 MB, so that the 50 MB are cut a dozen times.
    parallel --will-cite --pipepart -a "$big" --recend '\r\n' --block 4M -k \
        "$bin/${words[0]}" "${words[@]:1}" >"$work/parts"
    if cmp -s "$work/whole" "$work/parts"; then
        echo "  $command: the same in blocks as in one run"
    else
        echo "  $command: DIFFERS in blocks"
        failed=1
    fi
done
exit $failed
