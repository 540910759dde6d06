#!/usr/bin/env bash
# The README's recipe across machines, end to end, with a stand-in for ssh
# (fake_ssh.sh: each "host" a directory of its own, no shared files, no
# controlling terminal) as two workers:
# - each stream filter on a generated text cut into blocks at CR LF, the
#   blocks sent to the workers by GNU parallel (--pipepart), the output
#   brought back in order;
# - each file converter one file a job, the source sent (--transferfile),
#   the destination and the console text brought back (--return), nothing
#   left on the workers (--cleanup).
# Every output, and every console text (paths and date aside), must be the
# same byte for byte as one local run's; a conversion that fails on a
# worker must fail the job, and its destination must not come back.
# Exits 77 (skipped) without GNU parallel or rsync (which parallel uses to
# move files).
# usage: remote_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)
for tool in parallel rsync; do
    if ! command -v $tool >/dev/null 2>&1; then
        echo "$tool is not installed: skipped"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The workers find the programs on their PATH, as if installed there.
export PATH="$build/filters:$build/converters:$PATH"
export FAKE_SSH_HOSTS="$work/hosts" FAKE_SSH_LOG="$work/ssh.log"
ssh_stand_in="$source/tests/scaling/fake_ssh.sh"
workers=(-S '1/alpha,1/beta') # one job at a time on each
failed=0
fail() { echo "  FAILED: $*"; failed=1; }

# Each worker must have had jobs: no host can have been skipped.
check_both_hosts() { # WHAT
    local host
    for host in alpha beta; do
        grep -q "^$host " "$FAKE_SSH_LOG" || fail "$1: no job ran on $host"
    done
    : >"$FAKE_SSH_LOG"
}

# ---------------------------------------------------------------- filters

big="$work/big.txt"
python3 "$source/bench/gen_input.py" $((6 * 1024 * 1024)) "$big" 437 >/dev/null
if grep -q $'\x1a' "$big"; then echo "generated text holds byte 26"; exit 1; fi
for command in "nord8" "strswap the THE" "rclamp 20 46 /w /p"; do
    read -r -a words <<<"$command"
    "${words[@]}" <"$big" >"$work/whole"
    # Blocks of 1 MB, so that each worker gets several.
    parallel --will-cite --ssh "$ssh_stand_in" "${workers[@]}" --pipepart -a "$big" \
        --recend '\r\n' --block 1M -k "${words[@]}" >"$work/parts"
    if cmp -s "$work/whole" "$work/parts"; then
        echo "  $command: the same from the workers as in one local run"
    else
        fail "$command: DIFFERS from the workers"
    fi
    check_both_hosts "$command"
done

# ---------------------------------------------------------------- converters

# The controller's files, in here/in; a local run's, in local/in. Names are
# relative, so that each worker keeps the copies in its own home directory.
mkdir -p "$work/here/in" "$work/local/in"
cp "$source/samples/chatlog.txt" "$source/samples/nordic7.txt" "$source/samples/pc.txt" "$work/here/in/"
for i in 1 2 3; do head -c $((i * 300000)) "$big" >"$work/here/in/part$i.txt"; done
: >"$work/here/in/empty.txt"
printf 'R{ksm|rg}s <IND> ^D <X99>\r\nlone CR\rrow\r\n\204\224 \311\315\273\r\n' >"$work/here/in/forms.txt"
# A row of 300 bytes: liftnord and dropnord stop there and remove the
# unfinished destination; bksweep goes on with the first 255.
{ printf 'first\r\n'; head -c 300 /dev/zero | tr '\0' x; printf '\r\nlast\r\n'; } >"$work/here/in/long.txt"
cp -p "$work/here/in/"* "$work/local/in/"
cp -rp "$work/here/in" "$work/sources"

# Paths and the date aside, console texts are alike.
console_text() { # FILE DIR-TO-HIDE
    sed -e "s#$2/##g" -e "s#$FAKE_SSH_HOSTS/[a-z]*/##g" -e '/^ DATE: /d' "$1"
}

for command in "liftnord /v /c" "dropnord" "bksweep /n"; do
    read -r -a words <<<"$command"
    program=${words[0]} switches="${words[*]:1}"
    # The local run, detached from the terminal as the workers' jobs are.
    local_failures=0
    for src in "$work/local/in/"*.txt; do
        base=${src%.txt}
        (cd "$work/local" && setsid -w "$program" "in/${base##*/}.txt" "in/${base##*/}.out" \
            $switches 2>"$base.msg" </dev/null) || local_failures=$((local_failures + 1))
    done
    # The recipe, as README gives it.
    status=0
    (cd "$work/here" && ls in/*.txt | parallel --will-cite --ssh "$ssh_stand_in" "${workers[@]}" \
        --transferfile '{}' --return '{.}.out' --return '{.}.msg' --cleanup \
        "$program {} {.}.out $switches 2> {.}.msg < /dev/null") 2>"$work/parallel.err" || status=$?
    if [ "$status" -ne "$local_failures" ]; then
        fail "$command: $status jobs failed on the workers, $local_failures in the local run"
        cat "$work/parallel.err"
    fi
    same=0
    for src in "$work/local/in/"*.txt; do
        base=${src%.txt} name=${src##*/}
        name=${name%.txt}
        if [ -e "$base.out" ] || [ -e "$work/here/in/$name.out" ]; then
            cmp -s "$base.out" "$work/here/in/$name.out" ||
                fail "$command: in/$name.out DIFFERS from the local run's (or only one exists)"
        fi
        if [ ! -e "$work/here/in/$name.msg" ]; then
            fail "$command: the console text of in/$name.txt did not come back"
        elif ! cmp -s <(console_text "$base.msg" "$work/local") \
            <(console_text "$work/here/in/$name.msg" "$work/here"); then
            fail "$command: console text of in/$name.txt differs:"
            diff <(console_text "$base.msg" "$work/local") \
                <(console_text "$work/here/in/$name.msg" "$work/here") || true
        else
            same=$((same + 1))
        fi
        # The console text names the worker's copy: the job ran there.
        grep -q "$FAKE_SSH_HOSTS/" "$work/here/in/$name.msg" 2>/dev/null ||
            fail "$command: in/$name.txt was not converted on a worker"
    done
    echo "  $command: $same files, destinations and console texts the same from the workers" \
        "as in one local run ($status failing as locally)"
    check_both_hosts "$command"
    # The sources are untouched, and no file is left on the workers.
    for src in "$work/sources/"*; do
        cmp -s "$src" "$work/here/in/${src##*/}" || fail "$command: source ${src##*/} changed"
    done
    left=$(find "$FAKE_SSH_HOSTS" -type f | head -n 5)
    [ -z "$left" ] || fail "$command: files left on the workers: $left"
    rm -f "$work/here/in/"*.out "$work/here/in/"*.msg "$work/local/in/"*.out "$work/local/in/"*.msg
done
exit $failed
