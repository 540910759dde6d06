#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz. First replays each
# target's checked-in corpus (fuzz/corpus/<target>: the seeds and the inputs
# that earlier long runs found to reach new code), then fuzzes each target,
# two at a time, from that corpus: for its own budget (below: about as long
# as the target takes to stop finding new code from the corpus), or for
# FUZZ_SECONDS each when that is set. Prints each target's executions and
# fails when any target finds a crash, a sanitizer report or a difference
# from its model (the input is kept as build-fuzz/artifacts/<target>-crash-...).
#
#   fuzz/run.sh                  every target
#   fuzz/run.sh rows replace     only these
#   FUZZ_SECONDS=600 fuzz/run.sh rows
#   FUZZ_SECONDS=0 fuzz/run.sh   the replay only
#   FUZZ_MERGE=1 fuzz/run.sh     and then add to fuzz/corpus/<target> the
#                                inputs of the run that reach new code
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-}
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

# Seconds of fuzzing each target gets in CI. Started from its corpus, no
# target found a new edge in 40 to 45 seconds but rows (three, within 16 s)
# and replace (two, at once); clock and numbers found nothing at all, while
# bksweep, byte_loops, replace and rows, whose inputs pick among several
# routines and forms over several buffers, kept adding new counts of known
# edges until the end. Long runs (FUZZ_SECONDS=600 FUZZ_MERGE=1) keep
# moving that frontier into fuzz/corpus.
budget() {
    if [[ -n $seconds ]]; then
        echo "$seconds"
        return
    fi
    case $1 in
        clock | numbers) echo 5 ;;
        replace | row_transforms | names | liftnord) echo 10 ;;
        byte_loops) echo 15 ;;
        rows | bksweep) echo 20 ;;
        *) echo 10 ;;
    esac
}

# Longer inputs where the routine works on streams of several buffers.
max_len() {
    case $1 in
        rows | byte_loops | bksweep) echo 20000 ;;
        *) echo 1024 ;;
    esac
}

# Every input of the checked-in corpus, once.
replay_target() {
    local target=$1
    "$build/fuzz/fuzz_$target" -runs=0 -timeout=30 -max_len="$(max_len "$target")" \
        -artifact_prefix="$build/artifacts/$target-" "fuzz/corpus/$target" \
        >"$build/logs/$target-replay.log" 2>&1
}

run_target() {
    local target=$1
    local work="$build/corpus/$target"
    mkdir -p "$work"
    "$build/fuzz/fuzz_$target" -max_total_time="$(budget "$target")" -timeout=30 \
        -print_final_stats=1 -max_len="$(max_len "$target")" \
        -artifact_prefix="$build/artifacts/$target-" \
        "$work" "fuzz/corpus/$target" >"$build/logs/$target.log" 2>&1
}

report() {
    local target=$1 status=$2
    local executions
    executions=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$target.log" |
        grep -o '[0-9]*$' || echo "?")
    # The forms of a kernel that were not tried, by name.
    grep -h '^fuzz: .* form skipped' "$build/logs/$target.log" | sort -u || true
    if ((status == 0)); then
        printf 'fuzz %-15s %10s executions in %ss: no difference, no crash\n' "$target" \
            "$executions" "$(budget "$target")"
    else
        printf 'fuzz %-15s FAILED (status %s) after %s executions; log %s\n' "$target" "$status" \
            "$executions" "$build/logs/$target.log"
        grep -E -A12 'DIFFERENCE|ERROR: |runtime error|Test unit written' \
            "$build/logs/$target.log" | head -40 || true
    fi
}

failed=0
for target in "${targets[@]}"; do
    if [[ ! -x $build/fuzz/fuzz_$target ]]; then
        echo "fuzz: no target $target" >&2
        failed=1
    elif ! replay_target "$target"; then
        printf 'fuzz %-15s FAILED on its checked-in corpus; log %s\n' "$target" \
            "$build/logs/$target-replay.log"
        grep -E -A12 'DIFFERENCE|ERROR: |runtime error|Test unit written' \
            "$build/logs/$target-replay.log" | head -40 || true
        failed=1
    fi
done
if ((failed)); then
    echo "fuzz: a target failed" >&2
    exit 1
fi
echo "fuzz: every target's corpus replayed without a difference or a crash"
if [[ $seconds == 0 ]]; then exit 0; fi

# The longest budgets first, so that the two at a time end close together.
mapfile -t targets < <(for target in "${targets[@]}"; do
    echo "$(budget "$target") $target"
done | sort -rn -k1,1 | cut -d' ' -f2)

declare -A running=()
wait_one() {
    local pid status=0
    wait -n -p pid "${!running[@]}" || status=$?
    report "${running[$pid]}" "$status"
    ((status == 0)) || failed=1
    unset "running[$pid]"
}
for target in "${targets[@]}"; do
    while ((${#running[@]} >= parallel)); do wait_one; done
    run_target "$target" &
    running[$!]=$target
done
while ((${#running[@]} > 0)); do wait_one; done

if ((failed)); then
    echo "fuzz: a target failed" >&2
    exit 1
fi
if [[ -n ${FUZZ_MERGE:-} ]]; then
    for target in "${targets[@]}"; do
        "$build/fuzz/fuzz_$target" -merge=1 -max_len="$(max_len "$target")" \
            "fuzz/corpus/$target" "$build/corpus/$target" >"$build/logs/$target-merge.log" 2>&1
        echo "fuzz: $(grep -o '[0-9]* new files with [0-9]* new features' \
            "$build/logs/$target-merge.log" || echo "nothing") added to fuzz/corpus/$target"
    done
fi
echo "fuzz: every target ran without a difference or a crash"
