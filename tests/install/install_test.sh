#!/usr/bin/env bash
# Installs the suite into a staging root (DESTDIR), checks the tree it makes
# and removes it again with the uninstall script: exactly what was put in
# place goes away. usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
programs=(nord8 nord7 crdrop strswap lshift rclamp liftnord dropnord bksweep nordtext)

stage=$(mktemp -d)
manifest="$build/install_manifest.txt"
saved=""
# A developer's own install manifest survives the test.
if [[ -e $manifest ]]; then
    saved=$(mktemp)
    cp "$manifest" "$saved"
fi
cleanup() {
    rm -rf "$stage"
    if [[ -n $saved ]]; then mv "$saved" "$manifest"; else rm -f "$manifest"; fi
}
trap cleanup EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr/local >/dev/null

expected=()
for p in "${programs[@]}"; do
    expected+=("usr/local/bin/$p" "usr/local/share/man/man1/$p.1.gz"
        "usr/local/share/bash-completion/completions/$p")
done
expected+=(usr/local/share/man/man7/nordtext.7.gz
    usr/local/share/doc/nordtext/README.md usr/local/share/doc/nordtext/LICENSE
    usr/local/share/doc/nordtext/copyright usr/local/share/doc/nordtext/changelog.gz)

got=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' | sort)
want=$(printf '%s\n' "${expected[@]}" | sort)
if [[ $got != "$want" ]]; then
    echo "installed tree differs from the expected one:"
    diff <(echo "$want") <(echo "$got") || true
    exit 1
fi
for p in "${programs[@]}"; do
    [[ -x $stage/usr/local/bin/$p ]] || { echo "bin/$p is not executable"; exit 1; }
    gzip -t "$stage/usr/local/share/man/man1/$p.1.gz"
done
# An installed program runs.
printf '[x]\r\n' | "$stage/usr/local/bin/nord8" | cmp -s - <(printf '\216x\217\r\n') ||
    { echo "installed nord8 does not translate"; exit 1; }
# nordtext finds the programs beside itself, whatever PATH holds.
printf 'a\r\n' >"$stage/some_file.txt"
PATH=/nonexistent "$stage/usr/local/bin/nordtext" crdrop -q "$stage/some_file.txt" &&
    cmp -s "$stage/some_file.txt" <(printf 'a\n') ||
    { echo "installed nordtext does not convert with the installed crdrop"; exit 1; }
rm "$stage/some_file.txt"

DESTDIR="$stage" cmake -DMANIFEST="$manifest" -P "$source/packaging/uninstall.cmake" >/dev/null
left=$(cd "$stage" && find . -type f -o -type l)
if [[ -n $left ]]; then
    echo "uninstall left files behind:"
    echo "$left"
    exit 1
fi
[[ ! -e $stage/usr/local/share/doc/nordtext ]] || { echo "uninstall left share/doc/nordtext"; exit 1; }
echo "install and uninstall: ${#expected[@]} files, all in place and all removed"
