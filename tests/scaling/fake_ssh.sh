#!/usr/bin/env bash
# A stand-in for ssh, for tests: runs the command the way a remote host
# would, each host in a home directory of its own that shares no files with
# the caller's, and in a new session without a controlling terminal, as ssh
# without -t runs it. Standard input, output and error pass through, and the
# exit status comes back, as with ssh; rsync (which GNU parallel uses to
# send and bring back files) works through it too.
#
# usage: fake_ssh.sh [SSH-OPTIONS] [USER@]HOST [--] COMMAND...
# env:   FAKE_SSH_HOSTS  the directory holding one home directory a host
#                        (made when missing)
#        FAKE_SSH_LOG    optional: a file to which each call adds a line
#                        "HOST COMMAND"
set -u
: "${FAKE_SSH_HOSTS:?FAKE_SSH_HOSTS must name the hosts directory}"

# ssh's options, those that take a value too.
while [ $# -gt 0 ]; do
    case $1 in
    --) shift; break ;;
    -[BbcDEeFIiJLlmOoPpQRSWw]) shift 2 ;;
    -*) shift ;;
    *) break ;;
    esac
done
if [ $# -eq 0 ]; then
    echo "fake_ssh: no host" >&2
    exit 255
fi
host=${1##*@}
shift
[ "${1:-}" = -- ] && shift
case $host in
'' | */* | . | ..)
    echo "fake_ssh: bad host name '$host'" >&2
    exit 255
    ;;
esac
home="$FAKE_SSH_HOSTS/$host"
mkdir -p "$home" || exit 255
[ -n "${FAKE_SSH_LOG:-}" ] && printf '%s %s\n' "$host" "$*" >>"$FAKE_SSH_LOG"
cd "$home" || exit 255
# sshd sets HOME and SHELL (the user's login shell) for the command; GNU
# parallel's remote wrapper runs the job with $SHELL, so a caller without
# SHELL in its environment (as under CI) must not leave it unset.
login_shell=$(getent passwd "$(id -u)" | cut -d: -f7)
[ -x "${login_shell:-}" ] || login_shell=/bin/sh
# ssh hands the remote shell one string: the words joined by blanks.
HOME=$home SHELL=$login_shell exec setsid -w sh -c "$*"
