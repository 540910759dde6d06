#!/usr/bin/env bash
# The bash completion of the nine programs, read from COMPREPLY as bash
# fills it, the switches it offers checked against the man pages, and
# mandoc's lint over every man page (skipped with a message when mandoc is
# not installed).
#
# Usage: completion_test.sh [SOURCE_DIR]     (default: two levels up)
# Exit status: 0 when every check passes, 1 otherwise.

set -u
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
programs=(nord8 nord7 crdrop strswap lshift rclamp liftnord dropnord bksweep)
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# shellcheck source=/dev/null
if ! source "$root/completion/nordtext"; then
    echo "FAIL: cannot source $root/completion/nordtext"
    exit 1
fi

for program in "${programs[@]}" nordtext; do
    registered=$(complete -p "$program" 2>/dev/null)
    [[ $registered == "complete -F _nordtext $program" ]] ||
        fail "$program: completion registered as '$registered'"
done

# Completes the last word of LINE as bash does with the cursor at the end,
# and prints COMPREPLY sorted, on one line.
completions() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _nordtext "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" \
        "${COMP_WORDS[COMP_CWORD - 1]}"
    ((${#COMPREPLY[@]})) && printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ' -
}

expect() {
    local line=$1 want=$2 got
    got=$(completions "$line")
    [[ $got == "$want" ]] || fail "completing '$line': got '$got', want '$want'"
}

work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/sub"
touch "$work/a.txt" "$work/b.txt" "$work/sub/c.txt"
cd "$work" || exit 1

# A word that starts with "/" and holds no other "/": the program's switches.
expect "liftnord /" "/c /m /o /p /v"
expect "dropnord /" "/m /p"
expect "bksweep /" "/m /n /p"
expect "rclamp /" "/p /w"
expect "crdrop /" "/t"
expect "liftnord a.txt b.txt /v" "/v"
expect "bksweep /N" "/n"
expect "rclamp 10 46 /w" "/w"
expect "rclamp 10 /x" ""
expect "crdrop /x" ""

# A word with a second "/" is a path; so is a root-level word that starts
# no switch of a converter.
expect "liftnord $work/" "$work/a.txt $work/b.txt $work/sub"
expect "dropnord a.txt $work/s" "$work/sub"
expect "bksweep $work/sub/" "$work/sub/c.txt"
expect "liftnord /p/" ""
usr=$(completions "dropnord /us")
[[ " $usr " == *" /usr "* && $usr != *"/p"* ]] || fail "completing 'dropnord /us': got '$usr'"

# Plain words: file names for the converters, nothing for the filters.
expect "liftnord " "a.txt b.txt sub"
expect "dropnord a" "a.txt"
expect "bksweep a.txt " "a.txt b.txt sub"
for line in "nord8 " "nord7 a" "nord7 /" "strswap home " "lshift " "rclamp " "rclamp 10 a" "crdrop "; do
    expect "$line" ""
done

# After a redirection every program completes file names.
expect "nord8 < " "a.txt b.txt sub"
expect "rclamp 10 /w > b" "b.txt"
expect "strswap x y 2> a" "a.txt"
expect "lshift 8 >> " "a.txt b.txt sub"

# nordtext: the programs, then the program's switches, its own options
# and files.
expect "nordtext " "--help --version bksweep crdrop dropnord liftnord lshift nord7 nord8 rclamp strswap"
expect "nordtext li" "liftnord"
expect "nordtext liftnord /" "/c /m /o /p /v"
expect "nordtext bksweep a.txt /N" "/n"
expect "nordtext rclamp 10 /w" "/w"
expect "nordtext crdrop " "a.txt b.txt sub"
expect "nordtext strswap x y -k a" "a.txt"
expect "nordtext crdrop -" "-- --help --version -L -j -k -o -q -r -v"
expect "nordtext crdrop -o " "sub"
expect "nordtext crdrop -j " ""
expect "nordtext nord7 -- -" ""

# Each man page documents exactly the switches the completion offers.
for program in "${programs[@]}"; do
    page=$root/man/$program.1
    if [[ ! -f $page ]]; then
        fail "$page missing"
        continue
    fi
    documented=$(sed -n 's/^\.It Cm \(\/[a-z]\)$/\1/p' "$page" | LC_ALL=C sort | paste -sd ' ' -)
    offered=$(completions "$program /")
    [[ $documented == "$offered" ]] ||
        fail "$program: man page lists '$documented', completion offers '$offered'"
    for other in "${programs[@]}" nordtext; do
        [[ $other == "$program" ]] && continue
        section=1
        [[ $other == nordtext ]] && section=7
        grep -qx "\.Xr $other ${section}[ ,]*" "$page" ||
            fail "$program.1: SEE ALSO lacks $other($section)"
    done
done
[[ -f $root/man/nordtext.7 ]] || fail "$root/man/nordtext.7 missing"
for program in "${programs[@]}"; do
    grep -qx "\.Xr $program 1[ ,]*" "$root/man/nordtext.1" ||
        fail "nordtext.1: SEE ALSO lacks $program(1)"
done

if command -v mandoc >/dev/null; then
    if ! lint=$(mandoc -T lint -W warning "$root"/man/*.1 "$root"/man/*.7 2>&1) || [[ -n $lint ]]; then
        fail "mandoc -T lint -W warning:"
        printf '%s\n' "$lint"
    fi
else
    echo "SKIP: mandoc not installed, man pages not linted"
fi

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "completion and man pages: all checks passed"
