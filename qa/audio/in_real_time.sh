#!/usr/bin/env bash
# Runs a test that plays and records sound in real time through a sound server, up to five
# times: the machine's scheduling (a busy host, a sanitizer build) can delay the server or the
# recorder in one attempt or a few, but a real fault fails every attempt. Each attempt prints its
# output; the last attempt's status is the test's.
set -u
attempts=5
for attempt in $(seq 1 "$attempts"); do
    "$@" && exit 0
    status=$?
    echo "== attempt $attempt of $attempts failed (status $status)"
done
exit "$status"
