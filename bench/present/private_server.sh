# Sourced by the run scripts: a scratch folder with a private runtime folder in it, and the
# server the script starts there (its pid in server_pid) stopped by that pid on exit.
work=$(mktemp -d)
server_pid=""
cleanup() {
    [[ -n $server_pid ]] && kill "$server_pid" 2> /dev/null && wait "$server_pid" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"

# Until the test given holds, for at most 10 s and while the server lives; else the server's
# last words and the script ends.
await_server() {
    local name=$1
    shift
    for _ in $(seq 200); do
        "$@" && return 0
        kill -0 "$server_pid" 2> /dev/null || break
        sleep 0.05
    done
    "$@" || { echo "$name did not start: $(tail -2 "$work/server.log")"; exit 1; }
}
