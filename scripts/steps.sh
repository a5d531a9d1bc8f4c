# Sourced by the set-up scripts: each step keeps its full output in a log file and shows a few
# lines of progress; a step that fails shows the end of its log and where the rest is.

# Qt's tools warn on every run under a locale that is not UTF-8; a bare system sets none.
if [[ -z ${LC_ALL:-} && -z ${LC_CTYPE:-} && -z ${LANG:-} ]]; then
    export LANG=C.UTF-8
fi

jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# step_failed what log: the end of the log, then where the whole of it is.
step_failed() {
    echo "$1 failed; the end of $2:" >&2
    tail -n 25 "$2" | sed 's/^/  | /' >&2
    echo "$1 failed; full log: $2" >&2
    exit 1
}

# Prints "label: N%" each time the percentage of make's "[ N%]" lines passes another fifth.
build_progress() {
    awk -v label="$1" '
        BEGIN { next_p = 20 }
        match($0, /^\[ *[0-9]+%\]/) {
            p = substr($0, RSTART + 1, RLENGTH - 3) + 0
            if (p >= next_p) { printf "%s: %d%%\n", label, p; fflush(); next_p = (int(p / 20) + 1) * 20 }
        }'
}

# configure_and_build build-dir log cmake-options...: configures and builds, output to the log.
configure_and_build() {
    local dir=$1 log=$2
    shift 2
    mkdir -p "$dir"
    echo "build: configuring $dir (log: $log)"
    cmake -S "$top" -B "$dir" "$@" >> "$log" 2>&1 || step_failed "configuring $dir" "$log"
    set +e
    cmake --build "$dir" -j"$jobs" 2>&1 | tee -a "$log" | build_progress build
    local rc=${PIPESTATUS[0]}
    set -e
    ((rc == 0)) || step_failed "building $dir" "$log"
}
