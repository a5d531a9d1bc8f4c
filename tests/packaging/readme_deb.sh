#!/usr/bin/env bash
# The README's Debian-package steps as a user runs them: the play set-up only, a release build
# in build/, `cpack -G DEB` there; then the package's fields, contents and dependencies are
# checked, lintian finds no error or warning in it, apt is asked whether it could install it
# here, and the packaged binary starts.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
"$top/scripts/setup"
command -v lintian > /dev/null || { echo "FAIL: lintian is missing (scripts/packages-test.txt)"; exit 1; }
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBRINEFALL_SANITIZE=OFF > /dev/null
cmake --build "$top/build" -j"$(nproc)" > /dev/null
(cd "$top/build" && rm -f brinefall_*.deb && cpack -G DEB > /dev/null)
debs=("$top"/build/brinefall_*_*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || { echo "FAIL: cpack made no single .deb: ${debs[*]}"; exit 1; }
deb=${debs[0]}
version=$(sed -n 's/^project(brinefall VERSION \([0-9.]*\).*/\1/p' "$top/CMakeLists.txt")
depends=$(sed -n 's/.*-DDEPENDS=\([^ ]*\).*/\1/p' "$top/tests/packaging/CMakeLists.txt")
recommends=$(sed -n 's/.*-DRECOMMENDS=\([^ ]*\).*/\1/p' "$top/tests/packaging/CMakeLists.txt")
cmake -DCHECK=deb -DDEB="$deb" -DVERSION="$version" -DAPP_ID=org.quillmoss.Brinefall \
    -DEXPECT_BINARY=ON -DDEPENDS="$depends" -DRECOMMENDS="$recommends" \
    -P "$top/tests/packaging/CheckInstall.cmake"

# What Debian's archive would say of it: no error, no warning. Infos are shown, not fatal.
lintian --tag-display-limit 0 --display-info "$deb" > "$top/build/lintian.log" 2>&1
cat "$top/build/lintian.log"
if grep -Eq '^[EW]: ' "$top/build/lintian.log"; then
    echo "FAIL: lintian reports errors or warnings for $deb"
    exit 1
fi

# Every dependency can be had from this system's archive.
apt-get install --simulate -qq "$deb" > "$top/build/deb-simulate.log" 2>&1 ||
    { cat "$top/build/deb-simulate.log"; echo "FAIL: apt cannot install $deb"; exit 1; }

# The packaged program itself starts and answers.
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
help=$(HOME=$root QT_QPA_PLATFORM=offscreen "$root/usr/games/brinefall" --help 2>&1) ||
    { echo "$help"; echo "FAIL: the packaged brinefall --help failed"; exit 1; }
grep -q -- '--seed' <<< "$help" || { echo "$help"; echo "FAIL: the packaged brinefall gave no help"; exit 1; }
echo "ok: $(basename "$deb") built as the README says, checked, installable and starting"
