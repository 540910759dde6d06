#!/usr/bin/env bash
# Times the nordtext filters and file converters against standard tools
# doing the same job (tr, sed, cut, fold, iconv, col) and against a plain
# copy (dd), on one large generated PC text, and compares peak memory on a
# 1 MB and the large input. The converters run file to file, detached from
# any terminal.
#
# usage: bench/run.sh [BUILD_DIR]      (default: build; `make bench` runs it)
# env:   BENCH_SIZE_MB  size of the large input in MB (default 200)
#        BENCH_RUNS     timed runs per command (default 5)
#        BENCH_SEED     generator seed (default 437)
#        BENCH_GROUPS   time only these groups, by their first label, e.g.
#                       "dropnord liftnord" (default: all)
#
# The printed summary marks each row PASS or FAIL against its target; the
# script is a report and exits 0 whatever the results.

set -u -o pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-build}
size_mb=${BENCH_SIZE_MB:-200}
runs=${BENCH_RUNS:-5}
seed=${BENCH_SEED:-437}
export LC_ALL=C # the peers work on bytes

if ! bin=$(cd "$build/filters" 2>/dev/null && pwd); then
    echo "bench: no $build/filters; run 'make all' first" >&2
    exit 1
fi
cbin=$(cd "$build/converters" 2>/dev/null && pwd) || cbin=""

# ---------------------------------------------------------------- tools

apt_install() { # PACKAGE: install a Debian package when running as root
    [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null || return 1
    echo "bench: installing Debian package $1" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$1" >/dev/null 2>&1 && return 0
    DEBIAN_FRONTEND=noninteractive apt-get update -qq >/dev/null 2>&1
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$1" >/dev/null 2>&1
}

have_hyperfine=1
command -v hyperfine >/dev/null 2>&1 || apt_install hyperfine || true
if ! command -v hyperfine >/dev/null 2>&1; then
    have_hyperfine=0
    echo "bench: hyperfine not available; timing with a plain loop instead" >&2
fi

gnu_time=/usr/bin/time
[ -x "$gnu_time" ] || apt_install time || true
have_time=1
if [ ! -x "$gnu_time" ] || ! "$gnu_time" -f %M true >/dev/null 2>&1; then
    have_time=0
    echo "bench: /usr/bin/time not available; peak memory is skipped" >&2
fi

# ---------------------------------------------------------------- inputs

data="$here/data"
mkdir -p "$data"
gen_id=$(cksum <"$here/gen_input.py" | cut -d' ' -f1)
big="$data/text-${size_mb}mb-s$seed-g$gen_id.txt"
small="$data/text-1mb-s$seed-g$gen_id.txt"

make_input() { # MB FILE
    [ -s "$2" ] && return 0
    echo "bench: generating $1 MB of input in $2" >&2
    local started=$SECONDS
    python3 "$here/gen_input.py" $(($1 * 1024 * 1024)) "$2.tmp" "$seed" && mv "$2.tmp" "$2" || {
        rm -f "$2.tmp"
        echo "bench: input generation failed" >&2
        exit 1
    }
    echo "bench: generated in $((SECONDS - started)) s" >&2
}
make_input 1 "$small"
make_input "$size_mb" "$big"
cat "$big" >/dev/null # into the page cache

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The converters take file names of at most 8 + 3 characters.
ln -s "$big" "$work/big.txt"
ln -s "$small" "$work/small.txt"

# ---------------------------------------------------------------- commands

declare -A CMD NAME MED MEM_SMALL MEM_BIG PLAIN OUT
ORDER=() # every measured label, in order
ROWS=()  # summary rows: "time|OURS|PEER|TARGET" or "mem...|LABEL|..."

ours() { printf '%q' "$bin/$1"; }
has() { [ -x "$bin/$1" ]; }
cours() { printf '%q' "$cbin/$1"; }
chas() { [ -n "$cbin" ] && [ -x "$cbin/$1" ]; }

add() { # LABEL DISPLAY-NAME COMMAND [COMMAND-FOR-MEMORY [OUTPUT-FILE]]
    CMD[$1]=$3
    NAME[$1]=$2
    PLAIN[$1]=${4:-$3}
    OUT[$1]=${5:-}
    ORDER+=("$1")
}

# A command that writes a file in $work finds it removed before each run,
# as a converter would otherwise ask before overwriting it. The removal is
# not timed.
removal() { # LABEL: the command that removes its output file, or "true"
    if [ -n "${OUT[$1]}" ]; then printf 'rm -f %q' "$work/${OUT[$1]}"; else printf true; fi
}

# Peers, with the same byte mappings as the filters.
tr_nord8="tr '[\\\\]{|}' '\\216\\231\\217\\204\\224\\206'"
tr_nord7="tr '\\204\\224\\216\\231\\217\\206\\201\\232' '{|[\\\\]}~^'"
tr_crdrop="tr -d '\\r'"
dd16="dd bs=16384 status=none"
dd4="dd bs=4096 status=none"

# The tr calls must really do the mappings: check them on a tiny sample.
check_tr() { # COMMAND INPUT-PRINTF EXPECTED-PRINTF
    local got want
    got=$(printf "$2" | eval "$1" | od -An -tu1 | tr -s ' \n' ' ')
    want=$(printf "$3" | od -An -tu1 | tr -s ' \n' ' ')
    if [ "$got" != "$want" ]; then
        echo "bench: peer command does not map as expected: $1" >&2
        echo "       got$got, want$want" >&2
        exit 1
    fi
}
check_tr "$tr_nord8" '[\\]{|}ab' '\216\231\217\204\224\206ab'
check_tr "$tr_nord7" '\204\224\216\231\217\206\201\232ab' '{|[\\]}~^ab'
check_tr "$tr_crdrop" 'a\r\nb\r\n' 'a\nb\n'

GROUPS_=()
group() { GROUPS_+=("$*"); }

add nord8 "nord8" "$(ours nord8)"
add nord8.tr "$tr_nord8" "$tr_nord8"
add nord8.dd "$dd16" "$dd16"
group nord8 nord8.tr nord8.dd
ROWS+=("time|nord8|nord8.tr|1.0" "time|nord8|nord8.dd|1.5")

add nord7 "nord7" "$(ours nord7)"
add nord7.tr "$tr_nord7" "$tr_nord7"
add nord7.dd "$dd16" "$dd16"
group nord7 nord7.tr nord7.dd
ROWS+=("time|nord7|nord7.tr|1.0" "time|nord7|nord7.dd|1.5")

add crdrop "crdrop" "$(ours crdrop)"
add crdrop.tr "$tr_crdrop" "$tr_crdrop"
add crdrop.dd "$dd16" "$dd16"
group crdrop crdrop.tr crdrop.dd
ROWS+=("time|crdrop|crdrop.tr|1.0" "time|crdrop|crdrop.dd|1.5")

skipped=()
if has strswap; then
    add strswap "strswap the THE" "$(ours strswap) the THE"
    add strswap.sed "sed 's/the/THE/g'" "sed 's/the/THE/g'"
    add strswap.dd "$dd4" "$dd4"
    group strswap strswap.sed strswap.dd
    ROWS+=("time|strswap|strswap.sed|0.5" "time|strswap|strswap.dd|2.0")
    # Scaling out: the same filter on every core, the input cut at CR LF by
    # GNU parallel (the output is the same; tests/scaling checks that).
    command -v parallel >/dev/null 2>&1 || apt_install parallel || true
    if command -v parallel >/dev/null 2>&1; then
        add strswap.par "parallel --pipepart -j $(nproc) strswap the THE" \
            "parallel --will-cite --pipepart -a '$big' --recend '\r\n' --block 16M -k $(ours strswap) the THE"
        group strswap.par strswap
        ROWS+=("time|strswap.par|strswap|1.0")
    fi
else
    skipped+=(strswap)
fi

if has rclamp; then
    add rclamp "rclamp 68" "$(ours rclamp) 68"
    add rclamp.cut "cut -b 1-68" "cut -b 1-68"
    add rclampw "rclamp 68 /w" "$(ours rclamp) 68 /w"
    add rclampw.fold "fold -b -w 68" "fold -b -w 68"
    add rclamp.dd "$dd4" "$dd4"
    group rclamp rclamp.cut rclampw rclampw.fold rclamp.dd
    ROWS+=("time|rclamp|rclamp.cut|1.0" "time|rclampw|rclampw.fold|1.0"
        "time|rclamp|rclamp.dd|2.0" "time|rclampw|rclamp.dd|2.0")
else
    skipped+=(rclamp)
fi

if has lshift; then
    add lshift "lshift 8" "$(ours lshift) 8"
    add lshift.sed "sed 's/^/        /'" "sed 's/^/        /'"
    add lshiftn "lshift -8" "$(ours lshift) -8"
    add lshiftn.cut "cut -b 9-" "cut -b 9-"
    add lshift.dd "$dd4" "$dd4"
    group lshift lshift.sed lshiftn lshiftn.cut lshift.dd
    ROWS+=("time|lshift|lshift.sed|1.0" "time|lshiftn|lshiftn.cut|1.0"
        "time|lshift|lshift.dd|2.0" "time|lshiftn|lshift.dd|2.0")
else
    skipped+=(lshift)
fi

# The converters, file to file: "IN" stands for the input (@IN@ in the
# command), which is the large file when timing and the small one for the
# sanity checks and memory. Every command, ours and the peers', writes a new
# file (see removal()).
# A converter is timed detached from any terminal (setsid, from util-linux):
# its console is then standard error, here /dev/null, and its standard input
# gives the answers. Run under a pseudo-terminal instead (script), each run
# would also pay for script's own start and its relay, about 25 ms, which is
# not the converter's work.
add_converter() { # LABEL DISPLAY-NAME OUTPUT COMMAND
    add "$1" "$2" "$(detached "$4")" "$4 < /dev/null 2> /dev/null" "$3"
}
detached() { # COMMAND
    if command -v setsid >/dev/null 2>&1; then
        printf 'setsid -w %s < /dev/null 2> /dev/null' "$1"
    else
        printf '%s < /dev/null 2> /dev/null' "$1"
    fi
}
if chas liftnord; then
    sed_vax_caret="sed"
    for pair in '<IND>:\x84' '<SSA>:\x86' '<CCH>:\x94' '<SS2>:\x8e' '<SS3>:\x8f' '<X99>:\x99' \
        '\^D:\x84' '\^F:\x86' '\^T:\x94' '\^N:\x8e' '\^O:\x8f' '\^Y:\x99'; do
        sed_vax_caret+=" -e 's/${pair%%:*}/${pair#*:}/g'"
    done
    add_converter liftnord "liftnord IN OUT" lift.out "$(cours liftnord) @IN@ $work/lift.out"
    add liftnord.tr "$tr_nord8 < IN > OUT" "$tr_nord8 < @IN@ > $work/tr.out" "" tr.out
    add_converter liftnordvc "liftnord IN OUT /v /c" \
        vc.out "$(cours liftnord) @IN@ $work/vc.out /v /c"
    add liftnordvc.sed "sed (12 substitutions) < IN > OUT" \
        "$sed_vax_caret < @IN@ > $work/sed.out" "" sed.out
    add liftnord.dd "$dd4 < IN > OUT" "$dd4 < @IN@ > $work/dd.out" "" dd.out
    group liftnord liftnord.tr liftnordvc liftnordvc.sed liftnord.dd
    ROWS+=("time|liftnord|liftnord.tr|1.0" "time|liftnordvc|liftnordvc.sed|0.5"
        "time|liftnord|liftnord.dd|2.0")
else
    skipped+=(liftnord)
fi

if chas dropnord; then
    # DROPNORD's own table, read off the program: every upper-half byte in
    # one row. Octal escapes keep tr from reading "-" as a range.
    printf "$(printf '\\%03o' $(seq 128 255))" >"$work/upper.txt"
    "$cbin/dropnord" "$work/upper.txt" "$work/lower.txt" </dev/null >/dev/null 2>&1
    tr_dropnord="tr '\200-\377' '$(head -c 128 "$work/lower.txt" | od -An -v -to1 | tr -d ' \n' | sed 's/.../\\&/g')'"
    add_converter dropnord "dropnord IN OUT" drop.out "$(cours dropnord) @IN@ $work/drop.out"
    add dropnord.tr "tr (128-entry map) < IN > OUT" \
        "$tr_dropnord < @IN@ > $work/tr.out" "" tr.out
    add dropnord.iconv "iconv -f CP437 -t ASCII//TRANSLIT < IN > OUT" \
        "iconv -f CP437 -t ASCII//TRANSLIT < @IN@ > $work/iconv.out" "" iconv.out
    add dropnord.dd "$dd4 < IN > OUT" "$dd4 < @IN@ > $work/dd.out" "" dd.out
    group dropnord dropnord.tr dropnord.iconv dropnord.dd
    ROWS+=("time|dropnord|dropnord.tr|1.0" "time|dropnord|dropnord.iconv|0.333"
        "time|dropnord|dropnord.dd|2.0")
else
    skipped+=(dropnord)
fi

if chas bksweep; then
    add_converter bksweepn "bksweep IN OUT /n" bks.out "$(cours bksweep) @IN@ $work/bks.out /n"
    add bksweepn.col "col -b < IN > OUT" "col -b < @IN@ > $work/col.out" "" col.out
    add_converter bksweep "bksweep IN OUT" bk.out "$(cours bksweep) @IN@ $work/bk.out"
    add bksweep.dd "$dd4 < IN > OUT" "$dd4 < @IN@ > $work/dd.out" "" dd.out
    group bksweepn bksweepn.col bksweep bksweep.dd
    ROWS+=("time|bksweepn|bksweepn.col|0.2" "time|bksweepn|bksweep.dd|2.0"
        "time|bksweep|bksweep.dd|2.0")
else
    skipped+=(bksweep)
fi

# The command of LABEL on the input FILE ("big" or "small").
command_on() { # LABEL big|small
    local c=${CMD[$1]}
    printf '%s' "${c//@IN@/$work/$2.txt}"
}

OURS=(nord8 nord7 crdrop)
for p in liftnord liftnordvc dropnord bksweep bksweepn; do
    [ -n "${CMD[$p]+x}" ] && OURS+=("$p")
done
for p in strswap rclamp rclampw lshift lshiftn; do
    [ -n "${CMD[$p]+x}" ] && OURS+=("$p")
done

# ---------------------------------------------------------------- checks

echo "== nordtext benchmark"
echo "input:  $big ($(stat -c %s "$big") bytes), 1 MB sample $(stat -c %s "$small") bytes"
echo "build:  $bin"
echo "runs:   $runs timed runs per command after one warm-up; stdin from the file, stdout to /dev/null; LC_ALL=C"
[ ${#skipped[@]} -gt 0 ] && echo "absent: ${skipped[*]} (not built yet; their rows are skipped)"
echo

echo "== sanity on the 1 MB input"
for l in "${OURS[@]}"; do
    eval "$(removal "$l")"
    eval "$(command_on "$l" small)" <"$small" >"$work/out.$l" 2>"$work/err.$l"
    rc=$?
    [ $rc -ne 0 ] && echo "  ${NAME[$l]}: exit code $rc ($(head -c 200 "$work/err.$l"))"
done
for pair in nord8:nord8.tr nord7:nord7.tr crdrop:crdrop.tr strswap:strswap.sed; do
    a=${pair%%:*} b=${pair#*:}
    [ -n "${CMD[$a]+x}" ] || continue
    eval "${CMD[$b]}" <"$small" >"$work/peer.out" 2>/dev/null
    if cmp -s "$work/out.$a" "$work/peer.out"; then
        echo "  ${NAME[$a]}: output identical to ${NAME[$b]}"
    else
        echo "  ${NAME[$a]}: output DIFFERS from ${NAME[$b]}"
    fi
done
for pair in liftnord:lift.out:liftnord.tr:tr.out dropnord:drop.out:dropnord.tr:tr.out; do
    IFS=: read -r a fa b fb <<<"$pair"
    [ -n "${CMD[$a]+x}" ] || continue
    eval "$(removal "$b")"
    eval "$(command_on "$b" small)" </dev/null >/dev/null 2>&1
    if cmp -s "$work/$fa" "$work/$fb"; then
        echo "  ${NAME[$a]}: output file identical to ${NAME[$b]}'s"
    else
        echo "  ${NAME[$a]}: output file DIFFERS from ${NAME[$b]}'s"
    fi
done
echo

# ---------------------------------------------------------------- timing

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

time_group_hyperfine() { # LABEL...
    local args=() l json="$work/group.json"
    for l in "$@"; do
        # The braces keep a command's own redirections in force.
        args+=(-n "${NAME[$l]}" "{ $(command_on "$l" big); } < '$big' > /dev/null")
        args+=(--prepare "$(removal "$l")")
    done
    hyperfine --style basic --warmup 1 --runs "$runs" --ignore-failure \
        --export-json "$json" "${args[@]}"
    local i=0 m
    while read -r m; do
        MED[${*:i+1:1}]=$m
        i=$((i + 1))
    done < <(python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(r["median"])' "$json")
}

time_group_loop() { # LABEL...: the commands interleaved, run by run
    local l r t0 t1
    for l in "$@"; do : >"$work/times.$l"; done
    for ((r = 0; r <= runs; r++)); do
        for l in "$@"; do
            eval "$(removal "$l")"
            t0=$EPOCHREALTIME
            eval "$(command_on "$l" big)" <"$big" >/dev/null 2>&1
            t1=$EPOCHREALTIME
            [ $r -gt 0 ] && awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.6f\n", b - a }' >>"$work/times.$l"
        done
    done
    for l in "$@"; do
        MED[$l]=$(median <"$work/times.$l")
        printf '  %-40s median %8.3f s\n' "${NAME[$l]}" "${MED[$l]}"
    done
}

echo "== timing ($size_mb MB input)"
for g in "${GROUPS_[@]}"; do
    # shellcheck disable=SC2086
    set -- $g
    if [ -n "${BENCH_GROUPS:-}" ] && [[ " $BENCH_GROUPS " != *" $1 "* ]]; then continue; fi
    echo "-- $1"
    if [ $have_hyperfine = 1 ]; then time_group_hyperfine "$@"; else time_group_loop "$@"; fi
    echo
done

# ---------------------------------------------------------------- memory

peak_kb() { # LABEL big|small: peak resident set of the command, in KB
    local c=${PLAIN[$1]}
    eval "$(removal "$1")"
    "$gnu_time" -f %M -o "$work/rss" sh -c "${c//@IN@/$work/$2.txt}" <"$work/$2.txt" \
        >/dev/null 2>/dev/null
    tail -n 1 "$work/rss"
}

if [ $have_time = 1 ]; then
    echo "== peak memory (max RSS, KB, /usr/bin/time -f %M)"
    printf '  %-52s %10s %10s\n' command "1 MB" "$size_mb MB"
    for l in "${ORDER[@]}"; do
        MEM_SMALL[$l]=$(peak_kb "$l" small)
        MEM_BIG[$l]=$(peak_kb "$l" big)
        printf '  %-52s %10s %10s\n' "${NAME[$l]}" "${MEM_SMALL[$l]}" "${MEM_BIG[$l]}"
    done
    echo
    for l in "${OURS[@]}"; do
        ROWS+=("memgrow|$l|$l|512" "memtr|$l|nord8.tr|1024")
    done
else
    echo "== peak memory: skipped (/usr/bin/time not available)"
    echo
fi

# ---------------------------------------------------------------- summary

pass=0 fail=0
verdict() { # CONDITION-AS-AWK-EXPRESSION
    if awk "BEGIN { exit !($1) }"; then echo PASS; else echo FAIL; fi
}

line() { printf '%s\n' "----------------------------------------------------------------------------------------------------------------"; }
echo "== summary"
line
printf '%-62s %9s %9s %7s %8s  %s\n' "comparison (ours vs peer)" "ours" "peer" "ratio" "target" "result"
line
for row in "${ROWS[@]}"; do
    IFS='|' read -r kind a b target <<<"$row"
    case $kind in
    time)
        o=${MED[$a]:-nan} p=${MED[$b]:-nan}
        ratio=$(awk -v o="$o" -v p="$p" 'BEGIN { if (p > 0) printf "%.2f", o / p; else print "nan" }')
        res=$(verdict "\"$ratio\" != \"nan\" && $ratio <= $target")
        printf '%-62s %8.3fs %8.3fs %7s %8s  %s\n' "${NAME[$a]} vs ${NAME[$b]}" "$o" "$p" "$ratio" "<= $target" "$res"
        ;;
    memgrow)
        s=${MEM_SMALL[$a]} g=${MEM_BIG[$a]}
        res=$(verdict "$g - $s <= $target && $s - $g <= $target")
        printf '%-62s %7sKB %7sKB %+7d %8s  %s\n' "${NAME[$a]} peak RSS: 1 MB vs $size_mb MB input" "$s" "$g" $((g - s)) "+-${target}K" "$res"
        ;;
    memtr)
        o=${MEM_BIG[$a]} p=${MEM_BIG[$b]}
        res=$(verdict "$o - $p <= $target")
        printf '%-62s %7sKB %7sKB %+7d %8s  %s\n' "${NAME[$a]} peak RSS vs tr ($size_mb MB input)" "$o" "$p" $((o - p)) "+${target}K" "$res"
        ;;
    esac
    if [ "$res" = PASS ]; then pass=$((pass + 1)); else fail=$((fail + 1)); fi
done
line
echo "$pass PASS, $fail FAIL  (time: median wall seconds of $runs runs, ratio = ours/peer; memory: KB, difference ours-peer)"
exit 0
