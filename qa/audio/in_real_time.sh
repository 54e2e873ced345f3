#!/usr/bin/env bash
# Runs a test that plays and records sound in real time through a sound server, up to three
# times: the machine's scheduling (a loaded machine, a sanitizer build) can delay the server or
# the recorder once, but a real fault fails every attempt. Each attempt prints its output; the
# last attempt's status is the test's.
set -u
attempts=3
for attempt in $(seq 1 "$attempts"); do
    "$@" && exit 0
    status=$?
    echo "== attempt $attempt of $attempts failed (status $status)"
done
exit "$status"
