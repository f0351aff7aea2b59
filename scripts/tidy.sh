#!/usr/bin/env bash
# clang-tidy with the tree's .clang-tidy (bugprone and performance checks, every finding an error) over
# the C++ sources that differ from a base (default: main), or over every source with `all`. Reads the
# release build's compile commands; configure that preset first. Exits non-zero on any finding.
#   scripts/tidy.sh            # what this branch changed since main
#   scripts/tidy.sh origin/x   # ... since another base
#   scripts/tidy.sh all        # the whole tree (slow: some minutes)
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-main}"
[ -f build/release/compile_commands.json ] || cmake --preset release >/dev/null
if [ "$base" = all ]; then
  mapfile -t files < <(git ls-files 'app/*.cpp' 'debug/*.cpp' 'game/*.cpp' 'host/*.cpp' 'kelvane/*.cpp' \
    'platform/*.cpp' 'primitives/*.cpp' ':!host/web/*' ':!app/web/*')
else
  # A changed header counts through the sources beside it; the page's sources are not in this build.
  mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.hpp' |
    sed 's/\.hpp$/.cpp/' | sort -u | grep -Ev '^(host|app)/web/|^(tests|bench|fuzz|tools|examples)/' |
    while read -r f; do [ -f "$f" ] && echo "$f"; done)
fi
[ ${#files[@]} -gt 0 ] || { echo "tidy: no C++ sources to check"; exit 0; }
echo "tidy: ${#files[@]} file(s)"
# The g++ options clang does not know (-Wno-restrict) are not findings.
status=0
run-clang-tidy -p build/release -quiet -j "${JOBS:-6}" -extra-arg=-Wno-unknown-warning-option \
  "${files[@]/#/$PWD/}" >build/tidy.log 2>&1 || status=$?
sed 's/\x1b\[[0-9;]*m//g' build/tidy.log |
  grep -Ev '^[0-9]+ warnings?( and [0-9]+ errors?)? generated|^Suppressed|^Use -header-filter|^Use -system' || true
[ "$status" -eq 0 ] && echo "tidy: clean"
exit "$status"
