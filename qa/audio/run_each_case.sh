#!/bin/bash
# Runs every case of a gtest binary that FILTER selects, each as a command of its own behind the
# given wrappers (such as in_real_time.sh and a private server's script, so that each case gets a
# server of its own), so that a case added to the source runs without being named in CMake. Fails
# when FILTER selects no case, and when any case fails.
# Usage: run_each_case.sh BINARY FILTER [WRAPPER...]
set -u
binary=$1
filter=$2
shift 2

cases=()
suite=
while IFS= read -r line; do
    case "$line" in
        "  "*) name=${line#  }; cases+=("$suite${name%% *}") ;;
        *.) suite=$line ;;
    esac
done < <("$binary" --gtest_list_tests --gtest_filter="$filter")
if [ ${#cases[@]} -eq 0 ]; then
    echo "no case of $binary matches $filter" >&2
    exit 1
fi

failed=()
for name in "${cases[@]}"; do
    echo "== case $name"
    "$@" "$binary" --gtest_filter="$name" || failed+=("$name")
done
echo "== ${#cases[@]} cases, ${#failed[@]} failed${failed[*]:+: ${failed[*]}}"
[ ${#failed[@]} -eq 0 ]
