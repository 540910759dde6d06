#!/usr/bin/env bash
# Times the nordtext filters and file converters against standard tools
# doing the same job (tr, sed, cut, fold, iconv, col) and against a plain
# copy (dd with the program's own block size), on one large generated PC
# text, file to file; times every program on unusual input shapes against
# ordinary text, per MB moved; and compares peak memory on a 1 MB and the
# large input. The converters run detached from any terminal. The summary
# is printed, kept as text and tables in BUILD_DIR/bench/, and drawn as an
# SVG chart there with gnuplot (bench/chart.gp).
#
# usage: bench/run.sh [BUILD_DIR]      (default: build; `make bench` runs it)
# env:   BENCH_SIZE_MB   size of the large input in MB (default 200)
#        BENCH_SHAPE_MB  size of each shape input in MB (default 64)
#        BENCH_RUNS      timed runs per command (default 5)
#        BENCH_SEED      generator seed (default 437)
#        BENCH_GROUPS    time only these groups (default: all): a group's
#                        first label ("dropnord", "bksweepn"), "shapes-" and
#                        a program's label ("shapes-lshiftn"), or "shapes"
#                        for every shape group, "manyfiles" for nordtext on
#                        1,000 small files; peak memory is measured for
#                        the programs of the chosen groups only
#
# The printed summary marks each row PASS or FAIL against its target; the
# script is a report and exits 0 whatever the results.

set -u -o pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-build}
size_mb=${BENCH_SIZE_MB:-200}
shape_mb=${BENCH_SHAPE_MB:-64}
runs=${BENCH_RUNS:-5}
seed=${BENCH_SEED:-437}
export LC_ALL=C # the peers work on bytes

if ! bin=$(cd "$build/filters" 2>/dev/null && pwd); then
    echo "bench: no $build/filters; run 'make all' first" >&2
    exit 1
fi
cbin=$(cd "$build/converters" 2>/dev/null && pwd) || cbin=""
results="$(cd "$build" && pwd)/bench" # summary, tables and chart
mkdir -p "$results"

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

# The chart; gnuplot-nox is gnuplot without the X11 and Qt terminals.
command -v gnuplot >/dev/null 2>&1 || apt_install gnuplot-nox || true

# ---------------------------------------------------------------- groups

selected() { # GROUP-ID: is the group to be timed?
    [ -z "${BENCH_GROUPS:-}" ] && return 0
    [[ " $BENCH_GROUPS " == *" $1 "* ]] && return 0
    [[ $1 == shapes-* && " $BENCH_GROUPS " == *" shapes "* ]]
}

# ---------------------------------------------------------------- inputs

data="$here/data"
mkdir -p "$data"
gen_id=$(cksum <"$here/gen_input.py" | cut -d' ' -f1)
shape_id=$(cksum <"$here/gen_shape.py" | cut -d' ' -f1)
text_file() { printf '%s' "$data/text-${1}mb-s$seed-g$gen_id.txt"; } # MB
big=$(text_file "$size_mb")
small=$(text_file 1)

make_input() { # MB FILE [SHAPE]: ordinary text, or the shape, of MB
    [ -s "$2" ] && return 0
    echo "bench: generating $1 MB of ${3:-text} input in $2" >&2
    local started=$SECONDS
    if [ -n "${3:-}" ]; then
        python3 "$here/gen_shape.py" "$3" $(($1 * 1024 * 1024)) "$2.tmp"
    else
        python3 "$here/gen_input.py" $(($1 * 1024 * 1024)) "$2.tmp" "$seed" >/dev/null
    fi && mv "$2.tmp" "$2" || {
        rm -f "$2.tmp"
        echo "bench: input generation failed" >&2
        exit 1
    }
    echo "bench: generated in $((SECONDS - started)) s" >&2
}
make_input 1 "$small"

# Outputs go to a tmpfs where there is one, so that the copy limit is a
# copy in memory, not the speed of a disk.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    work=$(mktemp -d -p /dev/shm)
else
    work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT
# The converters take file names of at most 8 + 3 characters.
ln -s "$big" "$work/big.txt"
ln -s "$small" "$work/small.txt"

# The shapes: KEY (also the name of the input, KEY.txt) and title. "ord" is
# ordinary text of the same size, the reference.
SHAPE_KEYS=(ord cr crlf a bs vax the zero)
declare -A SHAPE_TITLE=([ord]="ordinary" [cr]="only CR" [crlf]="only CR LF" [a]="rows 'a'"
    [bs]="backspaces" [vax]="VAX, caret" [the]="all 'the'" [zero]="ab NUL cd")
shape_input() { # KEY: the cached input file
    if [ "$1" = ord ]; then text_file "$shape_mb"; else printf '%s' "$data/shape-$1-${shape_mb}mb-g$shape_id.txt"; fi
}

# ---------------------------------------------------------------- commands

# For each LABEL: CMD, the command as timed; NAME, as hyperfine shows it;
# SHORT, as the summary and the chart show it; PLAIN, the command for peak
# memory; OUT, the file the command writes itself (empty: its standard
# output goes to LABEL.out); IN, the input it reads (big, small or a shape
# key). @IN@ and @OUT@ in a command stand for the input and output files.
declare -A CMD=() NAME=() SHORT=() MED=() CPU=() SPREAD=() MEM_SMALL=() MEM_BIG=() PLAIN=() OUT=() IN=()
ORDER=()    # every measured label, in order
PROGRAMS=() # the summary's time rows: one per command of ours
declare -A PEERS_OF=() COPY_OF=() # LABEL -> "PEER:TARGET ...", LABEL -> COPY
declare -A CHART_LABEL=()   # LABEL -> the chart's name for a comparison
copy_target=1.25     # wall, one job on an idle machine
cpu_target=1.15      # CPU (user + sys), one job
loaded_target=1.15   # wall of one job per core, all started at once
files_target=1.0     # CPU per small file, against tr
shape_target=3.0
cores=$(nproc)

ours() { printf '%q' "$bin/$1"; }
has() { [ -x "$bin/$1" ]; }
cours() { printf '%q' "$cbin/$1"; }
chas() { [ -n "$cbin" ] && [ -x "$cbin/$1" ]; }

add() { # LABEL DISPLAY-NAME COMMAND [COMMAND-FOR-MEMORY [OUTPUT-FILE]]
    CMD[$1]=$3
    NAME[$1]=$2
    SHORT[$1]=${SHORT[$1]:-$2}
    PLAIN[$1]=${4:-$3}
    OUT[$1]=${5:-}
    IN[$1]=big
    ORDER+=("$1")
}
short() { SHORT[$1]=$2; } # LABEL NAME: the name in the summary and chart

# A program of ours in the summary: its copy limit and its peers.
program() { # LABEL COPY-LABEL [PEER-LABEL:TARGET...]
    PROGRAMS+=("$1")
    COPY_OF[$1]=$2
    local label=$1
    shift 2
    PEERS_OF[$label]="$*"
}

# The file a command writes: its own, or its standard output.
out_file() { printf '%s' "$work/${OUT[$1]:-$1.out}"; }

# A command's output is removed before each run (a converter would
# otherwise ask before overwriting it); the removal is not timed.
removal() { # LABEL
    case ${IN[$1]} in
    load) printf 'rm -f %q/j*.out' "$work" ;;
    files) printf 'rm -f %q/sf/*.out' "$work" ;;
    *) printf 'rm -f %q' "$(out_file "$1")" ;;
    esac
}

# The command of LABEL on the input KEY (big, small or a shape key).
command_on() { # LABEL KEY [PLAIN]
    local c=${CMD[$1]}
    [ -n "${3:-}" ] && c=${PLAIN[$1]}
    c=${c//@IN@/$work/$2.txt}
    printf '%s' "${c//@OUT@/$work/${OUT[$1]}}"
}

# The command as timed, file to file: standard input from its input, and
# standard output to its output file (or to /dev/null where it writes a
# file of its own). The braces keep the command's own redirections in force.
timed_command() { # LABEL
    local key=${IN[$1]} to=/dev/null
    [ "$key" = load ] && { loaded_command "$1"; return; }
    [ "$key" = files ] && { printf '%s' "${CMD[$1]}"; return; }
    [ -z "${OUT[$1]}" ] && to=$(out_file "$1")
    printf '{ %s; } < %q > %q' "$(command_on "$1" "$key")" "$work/$key.txt" "$to"
}

# One job per core, all started at once, each on its own input (inK.txt)
# and writing its own output (jK.out); the batch ends with the last job.
loaded_command() { # LABEL
    local k c cmds=""
    for ((k = 1; k <= cores; k++)); do
        c=${CMD[$1]//@IN@/$work/in$k.txt}
        c=${c//@OUT@/$work/j$k.out}
        if [ -z "${OUT[$1]}" ]; then
            cmds+=$(printf '{ %s; } < %q > %q & ' "$c" "$work/in$k.txt" "$work/j$k.out")
        else
            cmds+=$(printf '{ %s; } > /dev/null & ' "$c")
        fi
    done
    printf '%swait' "$cmds"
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

GROUPS_=() # "GROUP-ID LABEL..."
group() { GROUPS_+=("$1 $*"); }
shape_group() { GROUPS_+=("$*"); } # GROUP-ID LABEL...

# The stream filters read standard input and write standard output; each
# group has the program, its peers and the copy with its block size.
add nord8 "nord8" "$(ours nord8)"
add nord8.tr "$tr_nord8" "$tr_nord8"
add nord8.dd "$dd16" "$dd16"
short nord8.tr "tr"
short nord8.dd "dd bs=16384"
group nord8 nord8.tr nord8.dd
program nord8 nord8.dd nord8.tr:1.0

add nord7 "nord7" "$(ours nord7)"
add nord7.tr "$tr_nord7" "$tr_nord7"
add nord7.dd "$dd16" "$dd16"
short nord7.tr "tr"
short nord7.dd "dd bs=16384"
group nord7 nord7.tr nord7.dd
program nord7 nord7.dd nord7.tr:1.0

add crdrop "crdrop" "$(ours crdrop)"
add crdrop.tr "$tr_crdrop" "$tr_crdrop"
add crdrop.dd "$dd16" "$dd16"
short crdrop.tr "tr -d CR"
short crdrop.dd "dd bs=16384"
group crdrop crdrop.tr crdrop.dd
program crdrop crdrop.dd crdrop.tr:1.0

skipped=()
if has strswap; then
    add strswap "strswap the THE" "$(ours strswap) the THE"
    add strswap.sed "sed 's/the/THE/g'" "sed 's/the/THE/g'"
    add strswap.dd "$dd4" "$dd4"
    short strswap.sed "sed"
    short strswap.dd "dd bs=4096"
    group strswap strswap.sed strswap.dd
    program strswap strswap.dd strswap.sed:0.5
    # Scaling out: the same filter on every core, the input cut at CR LF by
    # GNU parallel (the output is the same; tests/scaling checks that).
    command -v parallel >/dev/null 2>&1 || apt_install parallel || true
    if command -v parallel >/dev/null 2>&1; then
        add strswap.par "parallel --pipepart -j $(nproc) strswap the THE" \
            "parallel --will-cite --pipepart -a '$big' --recend '\r\n' --block 16M -k $(ours strswap) the THE"
        short strswap.par "parallel -j $(nproc) strswap"
        CHART_LABEL[strswap.par]="parallel -j $(nproc) vs one strswap"
        group strswap.par strswap
        PROGRAMS+=(strswap.par)
        COPY_OF[strswap.par]=""
        # On a small machine this measures GNU parallel's own copying more
        # than the filter: information, with no target.
        PEERS_OF[strswap.par]="strswap:-"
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
    short rclamp.dd "dd bs=4096"
    group rclamp rclamp.cut rclampw rclampw.fold rclamp.dd
    program rclamp rclamp.dd rclamp.cut:1.0
    program rclampw rclamp.dd rclampw.fold:1.0
else
    skipped+=(rclamp)
fi

if has lshift; then
    add lshift "lshift 8" "$(ours lshift) 8"
    add lshift.sed "sed 's/^/        /'" "sed 's/^/        /'"
    add lshiftn "lshift -8" "$(ours lshift) -8"
    add lshiftn.cut "cut -b 9-" "cut -b 9-"
    add lshift.dd "$dd4" "$dd4"
    short lshift.sed "sed 's/^/ x8/'"
    short lshift.dd "dd bs=4096"
    group lshift lshift.sed lshiftn lshiftn.cut lshift.dd
    program lshift lshift.dd lshift.sed:1.0
    program lshiftn lshift.dd lshiftn.cut:1.0
else
    skipped+=(lshift)
fi

# The converters, file to file: @IN@ stands for the input (the large file
# when timing, the small one for the sanity checks and memory, a shape in
# the shape groups) and @OUT@ for the file the command writes. Every
# command, ours and the peers', writes a new file (see removal()).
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
    add_converter liftnord "liftnord IN OUT" lift.out "$(cours liftnord) @IN@ @OUT@"
    add liftnord.tr "$tr_nord8 < IN > OUT" "$tr_nord8 < @IN@ > @OUT@" "" tr.out
    add_converter liftnordvc "liftnord IN OUT /v /c" vc.out "$(cours liftnord) @IN@ @OUT@ /v /c"
    add liftnordvc.sed "sed (12 substitutions) < IN > OUT" "$sed_vax_caret < @IN@ > @OUT@" "" sed.out
    add liftnord.dd "$dd4 < IN > OUT" "$dd4 < @IN@ > @OUT@" "" dd.out
    short liftnord "liftnord"
    short liftnord.tr "tr"
    short liftnordvc "liftnord /v /c"
    short liftnordvc.sed "sed (12 substitutions)"
    short liftnord.dd "dd bs=4096"
    group liftnord liftnord.tr liftnordvc liftnordvc.sed liftnord.dd
    program liftnord liftnord.dd liftnord.tr:1.0
    program liftnordvc liftnord.dd liftnordvc.sed:0.5
else
    skipped+=(liftnord)
fi

if chas dropnord; then
    # DROPNORD's own table, read off the program: every upper-half byte in
    # one row. Octal escapes keep tr from reading "-" as a range.
    printf "$(printf '\\%03o' $(seq 128 255))" >"$work/upper.txt"
    "$cbin/dropnord" "$work/upper.txt" "$work/lower.txt" </dev/null >/dev/null 2>&1
    tr_dropnord="tr '\200-\377' '$(head -c 128 "$work/lower.txt" | od -An -v -to1 | tr -d ' \n' | sed 's/.../\\&/g')'"
    add_converter dropnord "dropnord IN OUT" drop.out "$(cours dropnord) @IN@ @OUT@"
    add dropnord.tr "tr (128-entry map) < IN > OUT" "$tr_dropnord < @IN@ > @OUT@" "" tr.out
    add dropnord.iconv "iconv -f CP437 -t ASCII//TRANSLIT < IN > OUT" \
        "iconv -f CP437 -t ASCII//TRANSLIT < @IN@ > @OUT@" "" iconv.out
    add dropnord.dd "$dd4 < IN > OUT" "$dd4 < @IN@ > @OUT@" "" dd.out
    short dropnord "dropnord"
    short dropnord.tr "tr (128-entry map)"
    short dropnord.iconv "iconv //TRANSLIT"
    short dropnord.dd "dd bs=4096"
    group dropnord dropnord.tr dropnord.iconv dropnord.dd
    program dropnord dropnord.dd dropnord.tr:1.0 dropnord.iconv:0.333
else
    skipped+=(dropnord)
fi

if chas bksweep; then
    add_converter bksweepn "bksweep IN OUT /n" bks.out "$(cours bksweep) @IN@ @OUT@ /n"
    add bksweepn.col "col -b < IN > OUT" "col -b < @IN@ > @OUT@" "" col.out
    add_converter bksweep "bksweep IN OUT" bk.out "$(cours bksweep) @IN@ @OUT@"
    add bksweep.dd "$dd4 < IN > OUT" "$dd4 < @IN@ > @OUT@" "" dd.out
    short bksweepn "bksweep /n"
    short bksweepn.col "col -b"
    short bksweep "bksweep"
    short bksweep.dd "dd bs=4096"
    group bksweepn bksweepn.col bksweep bksweep.dd
    program bksweepn bksweep.dd bksweepn.col:0.2
    program bksweep bksweep.dd
else
    skipped+=(bksweep)
fi

OURS=(nord8 nord7 crdrop)
for p in liftnord liftnordvc dropnord bksweep bksweepn; do
    [ -n "${CMD[$p]+x}" ] && OURS+=("$p")
done
for p in strswap rclamp rclampw lshift lshiftn; do
    [ -n "${CMD[$p]+x}" ] && OURS+=("$p")
done

# The loaded batch: for every command of ours, one job per core started at
# once, each on its own copy of the large input, against as many dds with
# the program's block size.
declare -A LOAD_OF=() # LABEL -> the loaded label of its copy
load_labels=()
for bs in 16384 4096; do
    add "dd$bs@load" "$cores x dd bs=$bs" "dd bs=$bs status=none"
    IN[dd$bs@load]=load
    short "dd$bs@load" "$cores x dd bs=$bs"
    load_labels+=("dd$bs@load")
done
for p in "${OURS[@]}"; do
    add "$p@load" "$cores x ${SHORT[$p]}" "${CMD[$p]}" "${PLAIN[$p]}" "${OUT[$p]}"
    IN[$p@load]=load
    case ${CMD[${COPY_OF[$p]}]} in
    *bs=16384*) LOAD_OF[$p]=dd16384@load ;;
    *) LOAD_OF[$p]=dd4096@load ;;
    esac
    load_labels+=("$p@load")
done
shape_group loaded "${load_labels[@]}"

# Many small files: 300 files of 10 KB, one process per file, against tr
# doing the same; the cost that counts is CPU per file.
small_files=300
declare -A FILES_OF=() # LABEL -> "OURS-FILES-LABEL PEER-FILES-LABEL"
files_labels=()
files_loop() { # COMMAND with @IN@ and @OUT@: run once per file, detached
    local body=${1//@IN@/\$f}
    body=${body//@OUT@/\$\{f%.txt\}.out}
    printf 'setsid -w sh -c %q < /dev/null > /dev/null 2>&1' "for f in $work/sf/*.txt; do $body; done"
}
add files.tr "tr, $small_files files" "$(files_loop "$tr_nord8 < @IN@ > @OUT@")"
IN[files.tr]=files
short files.tr "tr per file"
files_labels+=(files.tr)
add files.nord8 "nord8, $small_files files" "$(files_loop "$(ours nord8) < @IN@ > @OUT@")"
IN[files.nord8]=files
FILES_OF[nord8]="files.nord8 files.tr"
files_labels+=(files.nord8)
if chas liftnord; then
    add files.liftnord "liftnord, $small_files files" "$(files_loop "$(cours liftnord) @IN@ @OUT@")"
    IN[files.liftnord]=files
    FILES_OF[liftnord]="files.liftnord files.tr"
    files_labels+=(files.liftnord)
fi
shape_group files "${files_labels[@]}"

# The shapes: for every command of ours, one group that runs it on ordinary
# text and on each shape, side by side. A converter writes sN.out (N the
# shape's place), a name short enough for it.
for p in "${OURS[@]}"; do
    selected "shapes-$p" || continue
    labels=()
    for i in "${!SHAPE_KEYS[@]}"; do
        key=${SHAPE_KEYS[$i]}
        l="$p@$key"
        out=""
        [ -n "${OUT[$p]}" ] && out="s$i.out"
        add "$l" "${SHORT[$p]} on ${SHAPE_TITLE[$key]}" "${CMD[$p]}" "${PLAIN[$p]}" "$out"
        IN[$l]=$key
        labels+=("$l")
    done
    shape_group "shapes-$p" "${labels[@]}"
done
# The inputs the chosen groups need: the large one for the programs'
# groups (timing and peak memory), the shapes for the shape groups.
timing_big=0 shapes_wanted=0
load_wanted=0 files_wanted=0
for g in "${GROUPS_[@]}"; do
    selected "${g%% *}" || continue
    case $g in
    shapes-*) shapes_wanted=1 ;;
    loaded\ *) load_wanted=1 timing_big=1 ;;
    files\ *) files_wanted=1 timing_big=1 ;;
    *) timing_big=1 ;;
    esac
done
if [ $timing_big = 1 ]; then
    make_input "$size_mb" "$big"
    cat "$big" >/dev/null # into the page cache
fi
if [ $load_wanted = 1 ]; then
    # Copies of their own: each job reads its own file.
    for ((k = 1; k <= cores; k++)); do cp "$big" "$work/in$k.txt"; done
fi
if [ $files_wanted = 1 ]; then
    mkdir -p "$work/sf"
    head -c $((small_files * 10240)) "$big" |
        split -b 10240 -a 3 -d --additional-suffix=.txt - "$work/sf/f"
fi
if [ $shapes_wanted = 1 ]; then
    for key in "${SHAPE_KEYS[@]}"; do
        if [ "$key" = ord ]; then
            make_input "$shape_mb" "$(shape_input ord)"
        else
            make_input "$shape_mb" "$(shape_input "$key")" "$key"
        fi
        ln -sf "$(shape_input "$key")" "$work/$key.txt"
    done
fi

# ---------------------------------------------------------------- checks

echo "== nordtext benchmark"
if [ $timing_big = 1 ]; then
    echo "input:  $big ($(stat -c %s "$big") bytes), 1 MB sample $(stat -c %s "$small") bytes"
fi
[ $shapes_wanted = 1 ] && echo "shapes: $shape_mb MB each: ${SHAPE_KEYS[*]} (ord: ordinary text)"
echo "build:  $bin"
echo "runs:   $runs timed runs per command after one warm-up; file to file in $work; LC_ALL=C"
[ -n "${BENCH_GROUPS:-}" ] && echo "groups: $BENCH_GROUPS"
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
for pair in liftnord:liftnord.tr dropnord:dropnord.tr; do
    a=${pair%%:*} b=${pair#*:}
    [ -n "${CMD[$a]+x}" ] || continue
    eval "$(removal "$b")"
    eval "$(command_on "$b" small)" </dev/null >/dev/null 2>&1
    if cmp -s "$(out_file "$a")" "$(out_file "$b")"; then
        echo "  ${NAME[$a]}: output file identical to ${NAME[$b]}'s"
    else
        echo "  ${NAME[$a]}: output file DIFFERS from ${NAME[$b]}'s"
    fi
done
rm -f "$work"/*.out "$work"/out.* "$work"/err.*
echo

# ---------------------------------------------------------------- timing

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -A OUT_BYTES=() # LABEL -> bytes its last run wrote
output_sizes() { # LABEL...: note the output sizes, then remove the outputs
    local l f
    for l in "$@"; do
        if [[ ${IN[$l]} == load || ${IN[$l]} == files ]]; then
            eval "$(removal "$l")"
            continue
        fi
        f=$(out_file "$l")
        [ -f "$f" ] && OUT_BYTES[$l]=$(stat -c %s "$f")
        rm -f "$f"
    done
}

time_group_hyperfine() { # LABEL...
    local args=() l json="$work/group.json"
    for l in "$@"; do
        args+=(-n "${NAME[$l]}" "$(timed_command "$l")" --prepare "$(removal "$l")")
    done
    hyperfine --style basic --warmup 1 --runs "$runs" --ignore-failure \
        --export-json "$json" "${args[@]}"
    local i=0 m s bad c
    while read -r m s bad c; do
        l=${*:i+1:1}
        MED[$l]=$m
        CPU[$l]=$c
        SPREAD[$l]=$s
        [ "$bad" != 0 ] && echo "  WARNING: ${NAME[$l]}: $bad runs ended with a non-zero exit code"
        i=$((i + 1))
    done < <(python3 -c 'import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    codes = r.get("exit_codes") or []
    print(r["median"], r.get("stddev") or 0, sum(1 for c in codes if c), r["user"] + r["system"])' "$json")
}

time_group_loop() { # LABEL...: the commands interleaved, run by run; wall and CPU medians
    local l r t0 t1 rc
    local TIMEFORMAT='%R %U %S'
    for l in "$@"; do : >"$work/times.$l"; done
    for ((r = 0; r <= runs; r++)); do
        for l in "$@"; do
            eval "$(removal "$l")"
            # The time keyword reports wall, user and system seconds of
            # the command and its children.
            { time eval "$(timed_command "$l")" 2>/dev/null; } 2>"$work/time"
            rc=$?
            [ $rc -ne 0 ] && echo "  WARNING: ${NAME[$l]}: exit code $rc"
            [ $r -gt 0 ] && tail -n 1 "$work/time" >>"$work/times.$l"
        done
    done
    for l in "$@"; do
        CPU[$l]=$(awk '{ printf "%.6f\n", $2 + $3 }' "$work/times.$l" | median)
        cut -d' ' -f1 "$work/times.$l" >"$work/walls"
        mv "$work/walls" "$work/times.$l"
        MED[$l]=$(median <"$work/times.$l")
        SPREAD[$l]=$(awk '{ s += $1; q += $1 * $1 } END { if (NR > 1) printf "%.6f", sqrt((q - s * s / NR) / (NR - 1)); else print 0 }' "$work/times.$l")
        printf '  %-40s median %8.3f s\n' "${NAME[$l]}" "${MED[$l]}"
    done
}

TIMED_GROUPS=()
echo "== timing (large input $size_mb MB, shapes $shape_mb MB)"
for g in "${GROUPS_[@]}"; do
    # shellcheck disable=SC2086
    set -- $g
    id=$1
    shift
    selected "$id" || continue
    TIMED_GROUPS+=("$id")
    echo "-- $id"
    # The commands of a group take turns, run by run, so that a drift of the
    # machine's speed falls on all of them alike; BENCH_HYPERFINE=1 times
    # each command's runs one after another with hyperfine instead.
    if [ $have_hyperfine = 1 ] && [ "${BENCH_HYPERFINE:-0}" = 1 ]; then
        time_group_hyperfine "$@"
    else
        time_group_loop "$@"
    fi
    output_sizes "$@"
    echo
done

# ---------------------------------------------------------------- memory

peak_kb() { # LABEL big|small: peak resident set of the command, in KB
    eval "$(removal "$1")"
    "$gnu_time" -f %M -o "$work/rss" sh -c "$(command_on "$1" "$2" plain)" <"$work/$2.txt" \
        >/dev/null 2>/dev/null
    eval "$(removal "$1")"
    tail -n 1 "$work/rss"
}

# Peak memory for the commands of the chosen groups other than shapes.
MEM_LABELS=()
for g in "${GROUPS_[@]}"; do
    # shellcheck disable=SC2086
    set -- $g
    [[ $1 == shapes-* || $1 == loaded || $1 == files ]] && continue
    selected "$1" || continue
    shift
    MEM_LABELS+=("$@")
done
# tr is the reference for every program's memory.
if [ ${#MEM_LABELS[@]} -gt 0 ] && [[ " ${MEM_LABELS[*]} " != *" nord8.tr "* ]]; then
    MEM_LABELS+=(nord8.tr)
fi

if [ $have_time = 1 ] && [ ${#MEM_LABELS[@]} -gt 0 ]; then
    echo "== peak memory (max RSS, KB, /usr/bin/time -f %M)"
    printf '  %-52s %10s %10s\n' command "1 MB" "$size_mb MB"
    for l in "${MEM_LABELS[@]}"; do
        MEM_SMALL[$l]=$(peak_kb "$l" small)
        MEM_BIG[$l]=$(peak_kb "$l" big)
        printf '  %-52s %10s %10s\n' "${NAME[$l]}" "${MEM_SMALL[$l]}" "${MEM_BIG[$l]}"
    done
    echo
elif [ $have_time = 0 ]; then
    echo "== peak memory: skipped (/usr/bin/time not available)"
    echo
fi

# ---------------------------------------------------------------- summary

pass=0 fail=0
verdict() { # CONDITION-AS-AWK-EXPRESSION
    if awk "BEGIN { exit !($1) }"; then echo PASS; else echo FAIL; fi
}
count() { # PASS|FAIL
    if [ "$1" = PASS ]; then pass=$((pass + 1)); else fail=$((fail + 1)); fi
}
ratio_of() { # A B: MED[A] / MED[B], or "nan"
    awk -v o="${MED[$1]:-nan}" -v p="${MED[$2]:-nan}" \
        'BEGIN { if (o != "nan" && p != "nan" && p > 0) printf "%.2f", o / p; else print "nan" }'
}
cpu_ratio_of() { # A B: CPU[A] / CPU[B], or "nan"
    awk -v o="${CPU[$1]:-nan}" -v p="${CPU[$2]:-nan}" \
        'BEGIN { if (o != "nan" && p != "nan" && p > 0) printf "%.2f", o / p; else print "nan" }'
}
# A ratio judged against its target, and counted: sets JUDGED to the
# ratio and RESULT to PASS or FAIL; "-" for both when it was not measured.
judge() { # RATIO TARGET
    JUDGED=$1 RESULT=-
    if [ "$1" = nan ]; then JUDGED=-; return; fi
    RESULT=$(verdict "$1 <= $2")
    count "$RESULT"
}
line() { printf '%s\n' "-----------------------------------------------------------------------------------------------------------------------------------"; }

programs_tsv="$results/programs.tsv"
shapes_tsv="$results/shapes.tsv"
printf '# x\tcomparison\tours/peer\tpeer target\tours/copy\tcopy target\tCPU ours/copy\tCPU target\tloaded ours/copy\tloaded target\tCPU per file ours/tr\tfiles target\n' >"$programs_tsv"

summary() {
    echo "== summary"
    if [ ${#TIMED_GROUPS[@]} -gt 0 ]; then
        echo "time: median wall seconds of $runs runs, file to file; ratio = ours / other; - not timed in this run"
        line
        printf '%-24s %8s  %-22s %8s %6s %7s %-6s  %-11s %8s %6s %7s %s\n' \
            program ours peer time ratio target result copy time ratio target result
        line
    fi
    local p x=0 first peer target r res cr cres copy
    for p in "${PROGRAMS[@]}"; do
        [ -n "${MED[$p]:-}" ] || continue
        copy=${COPY_OF[$p]}
        first=1
        # shellcheck disable=SC2086
        set -- ${PEERS_OF[$p]}
        [ $# -eq 0 ] && set -- "-:-"
        for pt in "$@"; do
            peer=${pt%%:*} target=${pt#*:}
            x=$((x + 1))
            local peer_cols="" chart_peer="-" chart_target="-" chart_copy="-" chart_ct="-" label=${SHORT[$p]}
            if [ "$peer" != - ] && [ -z "${MED[$peer]:-}" ]; then
                peer_cols=$(printf '%-22s %8s %6s %7s %-6s' "${SHORT[$peer]}" "-" "" "" "")
                label="${SHORT[$p]} vs ${SHORT[$peer]}"
            elif [ "$peer" != - ] && [ "$target" = - ]; then
                # Information only: no target, no verdict.
                r=$(ratio_of "$p" "$peer")
                peer_cols=$(printf '%-22s %7.3fs %6s %7s %-6s' "${SHORT[$peer]}" "${MED[$peer]:-nan}" "$r" "" "info")
                chart_peer=$r
                label=${CHART_LABEL[$p]:-"${SHORT[$p]} vs ${SHORT[$peer]}"}
            elif [ "$peer" != - ]; then
                r=$(ratio_of "$p" "$peer")
                res=$(verdict "\"$r\" != \"nan\" && $r <= $target")
                count "$res"
                peer_cols=$(printf '%-22s %7.3fs %6s %7s %-6s' "${SHORT[$peer]}" "${MED[$peer]:-nan}" "$r" "<=$target" "$res")
                chart_peer=$r chart_target=$target
                label=${CHART_LABEL[$p]:-"${SHORT[$p]} vs ${SHORT[$peer]}"}
            else
                peer_cols=$(printf '%-22s %8s %6s %7s %-6s' "-" "" "" "" "")
            fi
            local copy_cols="" chart_cpu="-" chart_cput="-" chart_load="-" chart_lt="-" chart_files="-" chart_ft="-"
            if [ $first = 1 ]; then
                [ -n "$copy" ] && [ "$(cpu_ratio_of "$p" "$copy")" != nan ] &&
                    chart_cpu=$(cpu_ratio_of "$p" "$copy") chart_cput=$cpu_target
                [ -n "${LOAD_OF[$p]:-}" ] && [ "$(ratio_of "$p@load" "${LOAD_OF[$p]}")" != nan ] &&
                    chart_load=$(ratio_of "$p@load" "${LOAD_OF[$p]}") chart_lt=$loaded_target
                if [ -n "${FILES_OF[$p]:-}" ]; then
                    # shellcheck disable=SC2086
                    set -- ${FILES_OF[$p]}
                    [ "$(cpu_ratio_of "$1" "$2")" != nan ] &&
                        chart_files=$(cpu_ratio_of "$1" "$2") chart_ft=$files_target
                fi
            fi
            if [ $first = 1 ] && [ -n "$copy" ] && [ -z "${MED[$copy]:-}" ]; then
                copy_cols=$(printf '%-11s %8s' "${SHORT[$copy]}" "-")
            elif [ $first = 1 ] && [ -n "$copy" ]; then
                cr=$(ratio_of "$p" "$copy")
                cres=$(verdict "\"$cr\" != \"nan\" && $cr <= $copy_target")
                count "$cres"
                copy_cols=$(printf '%-11s %7.3fs %6s %7s %s' "${SHORT[$copy]}" "${MED[$copy]:-nan}" "$cr" "<=$copy_target" "$cres")
                chart_copy=$cr chart_ct=$copy_target
            fi
            if [ $first = 1 ]; then
                printf '%-24s %7.3fs  %s  %s\n' "${SHORT[$p]}" "${MED[$p]}" "$peer_cols" "$copy_cols"
            else
                printf '%-24s %8s  %s\n' "" "" "$peer_cols"
            fi
            [ "$chart_peer" = nan ] && chart_peer=-
            [ "$chart_copy" = nan ] && chart_copy=-
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$x" "$label" "$chart_peer" \
                "$chart_target" "$chart_copy" "$chart_ct" "$chart_cpu" "$chart_cput" "$chart_load" \
                "$chart_lt" "$chart_files" "$chart_ft" >>"$programs_tsv"
            first=0
        done
    done
    [ ${#TIMED_GROUPS[@]} -gt 0 ] && line
    cpu_and_load

    # Peak memory.
    if [ ${#MEM_SMALL[@]} -gt 0 ]; then
        echo "peak memory (max RSS, KB)"
        line
        local l s g o t res
        for l in "${OURS[@]}"; do
            [ -n "${MEM_SMALL[$l]:-}" ] || continue
            s=${MEM_SMALL[$l]} g=${MEM_BIG[$l]}
            res=$(verdict "$g - $s <= 512 && $s - $g <= 512")
            count "$res"
            printf '%-62s %7sKB %7sKB %+7d %8s  %s\n' "${NAME[$l]}: 1 MB vs $size_mb MB input" "$s" "$g" $((g - s)) "+-512K" "$res"
            o=$g t=${MEM_BIG[nord8.tr]:-}
            [ -n "$t" ] || continue
            res=$(verdict "$o - $t <= 1024")
            count "$res"
            printf '%-62s %7sKB %7sKB %+7d %8s  %s\n' "${NAME[$l]} vs tr ($size_mb MB input)" "$o" "$t" $((o - t)) "+1024K" "$res"
        done
        line
    fi

    # The shapes: cost per MB moved (input and output bytes), as a multiple
    # of the same program's cost on ordinary text.
    local header="x	program" key
    for key in "${SHAPE_KEYS[@]:1}"; do header+="	${SHAPE_TITLE[$key]}"; done
    printf '%s\n' "$header" >"$shapes_tsv"
    local any_shape=0
    for p in "${OURS[@]}"; do [ -n "${MED[$p@ord]:-}" ] && any_shape=1; done
    if [ $any_shape = 1 ]; then
        echo "shapes: seconds per MB moved (input + output), on ordinary text and as a multiple of it; target <= $shape_target"
        line
        printf '%-18s %9s' program "ordinary"
        for key in "${SHAPE_KEYS[@]:1}"; do printf ' %15s' "${SHAPE_TITLE[$key]}"; done
        echo
        line
        x=0
        for p in "${OURS[@]}"; do
            [ -n "${MED[$p@ord]:-}" ] || continue
            x=$((x + 1))
            local base row="$x	${SHORT[$p]}" cost v
            base=$(per_mb "$p@ord")
            printf '%-18s %9s' "${SHORT[$p]}" "$base"
            for key in "${SHAPE_KEYS[@]:1}"; do
                cost=$(per_mb "$p@$key")
                v=$(awk -v c="$cost" -v b="$base" 'BEGIN { if (c != "nan" && b != "nan" && b > 0) printf "%.2f", c / b; else print "nan" }')
                res=$(verdict "\"$v\" != \"nan\" && $v <= $shape_target")
                count "$res"
                printf ' %10s %4s' "$v" "$res"
                [ "$v" = nan ] && v=-
                row+="	$v"
            done
            echo
            printf '%s\n' "$row" >>"$shapes_tsv"
        done
        line
    fi

    echo "$pass PASS, $fail FAIL"
    noise
}

seconds() { # SECONDS: "0.123s", or "-" when not measured
    if [ -n "$1" ] && [ "$1" != nan ]; then printf '%.3fs' "$1"; else printf -- -; fi
}

# CPU (user + sys, the mean of the timed runs) against the copy; one job
# per core against as many copies, wall of the batch; and CPU per small
# file against tr.
cpu_and_load() {
    local p any=0 c l f
    for p in "${PROGRAMS[@]}"; do
        [ -n "${CPU[$p]:-}" ] || [ -n "${MED[$p@load]:-}" ] || [ -n "${FILES_OF[$p]:-}" ] && any=1
    done
    [ $any = 1 ] || return 0
    echo "CPU: user + sys seconds (median of the runs), ours / copy, one job; loaded: $cores jobs at once, each on its own input, median wall of the batch, ours / as many copies"
    line
    printf '%-24s %8s %-11s %8s %6s %7s %-6s  %8s %8s %6s %7s %-6s  %6s\n' \
        program "CPU" copy "CPU" ratio target result "loaded" "copies" ratio target result "CPU"
    line
    for p in "${PROGRAMS[@]}"; do
        c=${COPY_OF[$p]}
        [ -n "$c" ] || continue
        [ -n "${CPU[$p]:-}" ] || [ -n "${MED[$p@load]:-}" ] || continue
        l=${LOAD_OF[$p]:-}
        judge "$(cpu_ratio_of "$p" "$c")" $cpu_target
        local cpu_cols
        cpu_cols=$(printf '%-11s %8s %6s %7s %-6s' "${SHORT[$c]}" "$(seconds "${CPU[$c]:-}")" "$JUDGED" "<=$cpu_target" "$RESULT")
        judge "$(ratio_of "$p@load" "$l")" $loaded_target
        printf '%-24s %8s %s  %8s %8s %6s %7s %-6s  %6s\n' "${SHORT[$p]}" "$(seconds "${CPU[$p]:-}")" \
            "$cpu_cols" "$(seconds "${MED[$p@load]:-}")" "$(seconds "${MED[$l]:-}")" "$JUDGED" \
            "<=$loaded_target" "$RESULT" "$(cpu_ratio_of "$p@load" "$l" | sed 's/^nan$/-/')"
    done
    line
    any=0
    for p in "${!FILES_OF[@]}"; do [ -n "${CPU[files.$p]:-}" ] && any=1; done
    if [ $any = 1 ]; then
        echo "small files: $small_files files of 10 KB, one process per file; CPU per file (user + sys), ours / tr"
        line
        for p in nord8 liftnord; do
            [ -n "${FILES_OF[$p]:-}" ] && [ -n "${CPU[files.$p]:-}" ] || continue
            # shellcheck disable=SC2086
            set -- ${FILES_OF[$p]}
            judge "$(cpu_ratio_of "$1" "$2")" $files_target
            awk -v o="${CPU[$1]}" -v t="${CPU[$2]}" -v n=$small_files -v p="${SHORT[$p]}" -v r="$JUDGED" \
                -v res="$RESULT" -v tg="<=$files_target" \
                'BEGIN { printf "%-24s %7.3f ms  tr %7.3f ms  %6s %7s %s\n", p, 1000 * o / n, 1000 * t / n, r, tg, res }'
        done
        line
    fi
}

per_mb() { # LABEL: median seconds per MB of input and output, or "nan"
    local l=$1 in_bytes
    in_bytes=$(stat -L -c %s "$work/${IN[$l]}.txt")
    awk -v t="${MED[$l]:-nan}" -v i="$in_bytes" -v o="${OUT_BYTES[$l]:-nan}" \
        'BEGIN { if (t == "nan" || o == "nan") print "nan"; else printf "%.5f", t / ((i + o) / 1048576) }'
}

# How noisy the run was: the timed runs' standard deviation relative to
# their median, for every command.
noise() {
    local l
    for l in "${!SPREAD[@]}"; do
        # The name goes around awk, which would read its backslashes.
        awk -v s="${SPREAD[$l]}" -v m="${MED[$l]}" \
            'BEGIN { if (m > 0) printf "%.1f\t", 100 * s / m; else printf "nan\t" }'
        printf '%s\n' "${NAME[$l]}"
    done | grep -v '^nan' | sort -g | awk -F'\t' '{ v[NR] = $1; n[NR] = $2 }
        END { if (NR) printf "noise: standard deviation / median over %d commands: median %.1f%%, largest %.1f%% (%s)\n",
                                NR, v[int((NR + 1) / 2)], v[NR], n[NR] }'
}

summary | tee "$results/summary.txt"

# ---------------------------------------------------------------- many files

# nordtext on 1,000 files of 10 KB, in place: CPU per file (user and system
# time, the programs it starts included) of `nordtext crdrop` against
# `dos2unix -q` on copies of the same files, in one process and one process
# a file; and the batch with -j as many as cores against -j 1. Each run
# starts from fresh copies. Its own group ("manyfiles"), appended to the
# summary.
many_files() {
    local nt src="$work/many-src" dir="$work/many"
    local cores r l cpu wall
    cores=$(nproc)
    # The programs are found on PATH: in the build tree they are not beside
    # nordtext.
    nt="PATH=$(printf '%q' "$bin"):\$PATH $(printf '%q' "$(dirname "$bin")/frontend/nordtext")"
    python3 -c 'import os, random, sys
random.seed(int(sys.argv[2]))
words = ["alpha", "beta", "p}", "{ra", "|sa", "text", "row", "line", "THE", "the"]
os.makedirs(sys.argv[1], exist_ok=True)
for i in range(1000):
    s = ""
    while len(s) < 10240:
        s += " ".join(random.choice(words) for _ in range(random.randint(3, 12))) + "\r\n"
    open(os.path.join(sys.argv[1], "file %04d.txt" % i), "w").write(s[:10238].rstrip("\r") + "\r\n")' "$src" "$seed"
    declare -A how=(
        [nordtext-j1]="$nt crdrop -q -j 1 -- $(printf '%q' "$dir")/*"
        [nordtext-jN]="$nt crdrop -q -j $cores -- $(printf '%q' "$dir")/*"
        [dos2unix]="dos2unix -q -- $(printf '%q' "$dir")/*"
        [dos2unix-each]="for f in $(printf '%q' "$dir")/*; do dos2unix -q -- \"\$f\"; done"
    )
    echo "== many files: 1,000 files of 10 KB in place, median of $runs runs, $cores cores"
    for l in nordtext-j1 nordtext-jN dos2unix dos2unix-each; do
        : >"$work/many.$l"
        for ((r = 0; r < runs; r++)); do
            rm -rf "$dir" && cp -r "$src" "$dir"
            "$gnu_time" -f '%U %S %e' -o "$work/many.time" bash -c "${how[$l]}" >/dev/null 2>&1
            awk '{ printf "%.6f %.6f\n", $1 + $2, $3 }' "$work/many.time" >>"$work/many.$l"
        done
        cpu=$(cut -d' ' -f1 "$work/many.$l" | median)
        wall=$(cut -d' ' -f2 "$work/many.$l" | median)
        MANY_CPU[$l]=$cpu
        MANY_WALL[$l]=$wall
        printf '  %-16s CPU %7.3f ms a file   wall %7.3f s\n' "$l" "$cpu" "$wall"
    done
    awk -v a="${MANY_CPU[nordtext-j1]}" -v b="${MANY_CPU[dos2unix]}" -v c="${MANY_CPU[dos2unix-each]}" \
        'BEGIN { printf "  nordtext crdrop CPU a file / dos2unix -q: %.1fx (one process a file: %.2fx) %s\n",
                        a / b, a / c, (a <= b ? "PASS" : "FAIL") }'
    awk -v a="${MANY_WALL[nordtext-jN]}" -v b="${MANY_WALL[nordtext-j1]}" \
        'BEGIN { printf "  nordtext -j cores / -j 1, wall: %.2f %s\n", a / b, (a < b ? "PASS" : "FAIL") }'
    # The same results as dos2unix's.
    rm -rf "$dir" "$dir-peer" && cp -r "$src" "$dir" && cp -r "$src" "$dir-peer"
    bash -c "${how[nordtext-jN]}" && dos2unix -q -- "$dir-peer"/* && diff -rq "$dir" "$dir-peer" >/dev/null &&
        echo "  nordtext crdrop: every file identical to dos2unix's" ||
        echo "  nordtext crdrop: files DIFFER from dos2unix's"
    rm -rf "$dir" "$dir-peer" "$src"
}
declare -A MANY_CPU=() MANY_WALL=()
if selected manyfiles && [ -x "$(dirname "$bin")/frontend/nordtext" ] && [ $have_time = 1 ]; then
    command -v dos2unix >/dev/null 2>&1 || apt_install dos2unix || true
    if command -v dos2unix >/dev/null 2>&1; then
        many_files | tee -a "$results/summary.txt"
    else
        echo "many files: skipped (dos2unix not available)"
    fi
fi

# ---------------------------------------------------------------- chart

chart="$results/summary.svg"
if ! command -v gnuplot >/dev/null 2>&1; then
    echo "chart: skipped (gnuplot not available; Debian package gnuplot-nox)"
else
    progs=- shps=-
    # Each table's first line names its columns.
    [ "$(tail -n +2 "$programs_tsv" | wc -l)" -gt 0 ] && progs=$programs_tsv
    [ "$(tail -n +2 "$shapes_tsv" | wc -l)" -gt 0 ] && shps=$shapes_tsv
    if [ "$progs" = - ] && [ "$shps" = - ]; then
        echo "chart: nothing timed, nothing drawn"
    else
        cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
        title="nordtext benchmark, $(date '+%Y-%m-%d %H:%M'), $(uname -m), $(nproc) cores${cpu:+, $cpu}; large input $size_mb MB, shapes $shape_mb MB, median of $runs runs"
        if gnuplot -c "$here/chart.gp" "$progs" "$shps" "$chart" "$title" 2>"$work/gnuplot.err"; then
            echo "chart: $chart (tables: $programs_tsv, $shapes_tsv; summary: $results/summary.txt)"
        else
            echo "chart: gnuplot failed: $(head -c 400 "$work/gnuplot.err")"
        fi
    fi
fi
exit 0
