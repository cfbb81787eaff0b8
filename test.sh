#!/usr/bin/env bash
# Builds Tarnwell with AddressSanitizer and UndefinedBehaviorSanitizer (clang, so the fuzz
# targets are real libFuzzer programs) and runs every test, ending with CTest's summary.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="-O1 -g" -DTARNWELL_SANITIZE=ON -DTARNWELL_FUZZ=ON >/dev/null
cmake --build build-test
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-test
ctest --output-on-failure -j"$(nproc)" --timeout 600
