#!/usr/bin/env bash
# check_failure_excerpt.sh <failure-excerpt> <cmake> <ctest> <scratch folder>: runs a small ctest
# project whose tests end in every way a test of ours can (an assertion, a sanitizer report ending
# in SIGABRT, std::terminate, qFatal, a crash, a time-out), and checks that the excerpt names each
# one with the line that says why, and leaves out the tests that passed or were skipped.
set -euo pipefail
excerpt=$1 cmake=$2 ctest=$3 work=$4
rm -rf "$work"
mkdir -p "$work/project"

# One test's program: prints what such a test prints, then ends as it would.
cat >"$work/project/case.sh" <<'CASE'
noise() { for i in $(seq 1 "$1"); do echo "frame $i read"; done; }
case $1 in
passes) noise 3 ;;
skipped) echo "no X server"; exit 77 ;;
assertion)
    noise 30
    echo "test_view.cpp:12: Failure"
    echo "Expected equality of these values:"
    noise 30
    exit 1 ;;
asan)
    noise 5
    echo "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010" >&2
    for i in $(seq 0 40); do echo "    #$i 0x4a1b2c in frame$i /src/x.cpp:$i" >&2; done
    echo "SUMMARY: AddressSanitizer: heap-use-after-free /src/x.cpp:3 in frame0" >&2
    echo "==4242==ABORTING" >&2
    kill -ABRT $$ ;;
ubsan)
    echo "/src/ruler.cpp:88:21: runtime error: signed integer overflow" >&2
    kill -ABRT $$ ;;
terminate)
    noise 40
    echo "terminate called after throwing an instance of 'std::runtime_error'" >&2
    echo "  what():  the camera is gone" >&2
    kill -ABRT $$ ;;
qfatal)
    noise 40
    echo "the settings folder cannot be made" >&2
    kill -ABRT $$ ;;
crash) echo "opening the photo" ; kill -SEGV $$ ;;
hangs) echo "waiting for the recorder"; exec sleep 60 ;;
esac
CASE

cases=(passes skipped assertion asan ubsan terminate qfatal crash hangs)
{
    echo "cmake_minimum_required(VERSION 3.25)"
    echo "project(excerpt NONE)"
    echo "enable_testing()"
    for c in "${cases[@]}"; do
        echo "add_test(NAME Fixture.$c COMMAND bash \${CMAKE_CURRENT_SOURCE_DIR}/case.sh $c)"
    done
    echo "set_tests_properties(Fixture.skipped PROPERTIES SKIP_RETURN_CODE 77)"
    echo "set_tests_properties(Fixture.hangs PROPERTIES TIMEOUT 1)"
} >"$work/project/CMakeLists.txt"

"$cmake" -S "$work/project" -B "$work/build" >/dev/null
"$ctest" --test-dir "$work/build" -j 4 --output-on-failure >"$work/ctest.log" 2>&1 || true
"$excerpt" "$work/ctest.log" >"$work/excerpt.txt"

failures=0
expect() {  # expect <test> <text the excerpt shows for it>
    # The test's part of the excerpt: from its heading to the next.
    local part
    part=$(awk -v head="---- Fixture.$1 (" '
        index($0, "---- ") == 1 { inside = (index($0, head) == 1) }
        inside' "$work/excerpt.txt")
    if [ -z "$part" ]; then
        echo "FAIL: Fixture.$1 is not in the excerpt"
        failures=$((failures + 1))
    elif ! grep -qF -- "$2" <<<"$part"; then
        echo "FAIL: the excerpt of Fixture.$1 lacks \"$2\":"
        echo "$part"
        failures=$((failures + 1))
    fi
}
expect assertion "test_view.cpp:12: Failure"
expect asan "ERROR: AddressSanitizer: heap-use-after-free"
expect ubsan "runtime error: signed integer overflow"
expect terminate "terminate called after throwing an instance of 'std::runtime_error'"
expect terminate "what():  the camera is gone"
expect qfatal "the settings folder cannot be made"
expect crash "SegFault"
expect crash "opening the photo"
expect hangs "Timeout"
for c in passes skipped; do
    if grep -qF -- "---- Fixture.$c " "$work/excerpt.txt"; then
        echo "FAIL: Fixture.$c did not fail, yet it is in the excerpt"
        failures=$((failures + 1))
    fi
done
# A long report is cut to its first lines (and, as it ended by a signal, its last few).
if grep -qF "#25 0x4a1b2c" "$work/excerpt.txt"; then
    echo "FAIL: the sanitizer report is not cut"
    failures=$((failures + 1))
fi
if [ "$failures" -ne 0 ]; then
    echo "---- the ctest log"
    cat "$work/ctest.log"
    exit 1
fi
echo "the excerpt names every failed test with its reason"
