#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz and runs each one for
# FUZZ_SECONDS (default 60), two at a time, starting from its seed corpus in
# fuzz/corpus/<target>. Prints each target's executions and fails when any
# target finds a crash, a sanitizer report or a difference from its model
# (the input is kept as build-fuzz/artifacts/<target>-crash-...).
#
#   fuzz/run.sh                  every target
#   fuzz/run.sh rows replace     only these
#   FUZZ_SECONDS=600 fuzz/run.sh rows
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
build=${FUZZ_BUILD_DIR:-build-fuzz}
parallel=${FUZZ_JOBS:-2}
cxx=${FUZZ_CXX:-$(command -v clang++-14 || command -v clang++ || true)}
if [[ -z $cxx ]]; then
    echo "fuzz: clang++ (clang-14) is needed, with libFuzzer (libclang-rt-14-dev)" >&2
    exit 2
fi

cmake -S . -B "$build" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNORDTEXT_FUZZ=ON -DNORDTEXT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_targets -j "$(nproc 2>/dev/null || echo 2)"

if (($#)); then
    targets=("$@")
else
    targets=()
    for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

mkdir -p "$build/artifacts" "$build/logs" "$build/corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

# Longer inputs where the routine works on streams of several buffers.
max_len() {
    case $1 in
        rows | byte_loops | bksweep) echo 20000 ;;
        *) echo 1024 ;;
    esac
}

run_target() {
    local target=$1
    local work="$build/corpus/$target"
    mkdir -p "$work"
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -max_len="$(max_len "$target")" -artifact_prefix="$build/artifacts/$target-" \
        "$work" "fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1
}

report() {
    local target=$1 status=$2
    local executions
    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" |
        grep -o '[0-9]*$' || echo "?")
    if ((status == 0)); then
        printf 'fuzz %-15s %10s executions in %ss: no difference, no crash\n' "$target" \
            "$executions" "$seconds"
    else
        printf 'fuzz %-15s FAILED (status %s) after %s executions; log %s\n' "$target" "$status" \
            "$executions" "$build/logs/$target.log"
        grep -E -A12 'DIFFERENCE|ERROR: |runtime error|Test unit written' \
            "$build/logs/$target.log" | head -40 || true
    fi
}

declare -A running=()
failed=0
wait_one() {
    local pid status=0
    wait -n -p pid "${!running[@]}" || status=$?
    report "${running[$pid]}" "$status"
    ((status == 0)) || failed=1
    unset "running[$pid]"
}
for target in "${targets[@]}"; do
    if [[ ! -x $build/fuzz/fuzz_$target ]]; then
        echo "fuzz: no target $target" >&2
        failed=1
        continue
    fi
    while ((${#running[@]} >= parallel)); do wait_one; done
    run_target "$target" &
    running[$!]=$target
done
while ((${#running[@]} > 0)); do wait_one; done

if ((failed)); then
    echo "fuzz: a target failed" >&2
    exit 1
fi
echo "fuzz: every target ran ${seconds}s without a difference or a crash"
