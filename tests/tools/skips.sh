#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The tessmir and vorlek developers
# SPDX-License-Identifier: MIT
# skips.sh SOURCE_DIR: the patterns of cmake/skips.cmake on a small CTest project of stand-in tests
# whose outputs end as a Qt Test's or a script's do: CTest reports a test that skipped and failed
# nothing as skipped, and every failure as a failure even when a skip was printed before it (CTest
# takes a matched skip over any exit status); tools/not-run then names each skipped test with its
# reasons.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
finished='********* Finished testing of TestStandIn *********'

# Each case: its name, the status CTest must give it, and what the stand-in test prints and returns.
cases=(
    "qt_skipped|Skipped|printf 'PASS   : TestStandIn::a()\nSKIP   : TestStandIn::b(row) needs root\n   Loc: [x.cpp(1)]\nTotals: 3 passed, 0 failed, 1 skipped, 0 blacklisted, 1ms\n%s\n' '$finished'"
    "qt_passed|Passed|printf 'Totals: 4 passed, 0 failed, 0 skipped, 0 blacklisted, 1ms\n%s\n' '$finished'"
    "qt_skipped_and_failed|Failed|printf 'SKIP   : TestStandIn::b() needs root\nTotals: 2 passed, 1 failed, 1 skipped, 0 blacklisted, 1ms\n%s\n' '$finished'; exit 1"
    "qt_skipped_then_a_leak|Failed|printf 'Totals: 3 passed, 0 failed, 1 skipped, 0 blacklisted, 1ms\n%s\n==1==ERROR: LeakSanitizer: detected memory leaks\n' '$finished'; exit 23"
    "script_skipped|Skipped|echo '-- [0s] starting'; echo 'SKIPPED: no weston here'"
    "script_skipped_then_failed|Failed|echo 'SKIPPED: no weston here'; echo 'FAIL: the cleanup'; exit 1"
    "script_with_a_skip_midway|Passed|echo 'SKIPPED: one part'; echo 'the rest passed'"
)

mkdir -p "$work/project"
{
    echo 'cmake_minimum_required(VERSION 3.22)'
    echo 'project(skips NONE)'
    echo "include($source_dir/cmake/skips.cmake)"
    echo 'enable_testing()'
} >"$work/project/CMakeLists.txt"
for case in "${cases[@]}"; do
    IFS='|' read -r name _ body <<<"$case"
    printf '%s\n' "$body" >"$work/project/$name.sh"
    echo "add_test(NAME $name COMMAND sh \${CMAKE_CURRENT_SOURCE_DIR}/$name.sh)" >>"$work/project/CMakeLists.txt"
    echo "set_tests_properties($name PROPERTIES SKIP_REGULAR_EXPRESSION \"\${GAMES_SKIPPED}\")" \
        >>"$work/project/CMakeLists.txt"
done
cmake -S "$work/project" -B "$work/build" >/dev/null
ctest --test-dir "$work/build" >"$work/ctest.txt" 2>&1 || true

status=0
for case in "${cases[@]}"; do
    IFS='|' read -r name expected _ <<<"$case"
    if grep -Eq "Test +#[0-9]+: $name \.+ *(\*\*\*)?$expected " "$work/ctest.txt"; then
        echo "$name: $expected"
    else
        echo "FAIL: $name is not $expected: $(grep -E "Test +#[0-9]+: $name " "$work/ctest.txt")" >&2
        status=1
    fi
done

listed=$("$source_dir/tools/not-run" "$work/build")
expected_list="qt_skipped ($work/build), skipped:
    TestStandIn::b(row) needs root
script_skipped ($work/build), skipped:
    no weston here"
if [ "$listed" != "$expected_list" ]; then
    printf 'FAIL: tools/not-run said:\n%s\ninstead of:\n%s\n' "$listed" "$expected_list" >&2
    status=1
fi
exit $status
