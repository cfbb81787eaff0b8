#!/usr/bin/env bash
# Writes the list pairs that stand in for other programs' lists in tests/fixtures (whose own files
# we may not copy): list-other-program/ and list-empty-template/, each beside its SOURCES.txt. The
# writer is make_list_fixtures, built from the tests; a test checks that it still writes exactly
# the committed files, so run this after changing what it writes.
#   scripts/make-list-fixtures.sh [BUILD_FOLDER]   (default build-test)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-test}"
cmake --build "$build" --target make_list_fixtures
"$build/tests/editor/list/make_list_fixtures" tests/fixtures
