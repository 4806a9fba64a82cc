#!/usr/bin/env bash
# Runs Steinberg's VST 3 validator (extended tests) on the built bundle, as the CTest test
# host.vst3-validator does:
#
#   tests/host/vst3-validator.sh VALIDATOR MODULE_FILE
#
# MODULE_FILE is the module inside the bundle (build output); the bundle is the folder above it
# that ends in .vst3. The plug-in writes its preset folder on first load, so HOME and
# XDG_CONFIG_HOME point at a scratch folder that is removed afterwards.
#
# Fails on a failed validator test or a non-zero exit. A validator that is not there fails too,
# except in a developer clone without the shared tools beside it (CI unset): there the test is
# skipped (exit 77) with a message saying so.
set -uo pipefail

skip_code=77
validator=$1
module=$2

if [[ ! -x $validator ]]; then
    if [[ ${CI:-} == true ]]; then
        echo "FAIL: the VST 3 validator is missing: $validator (CI needs shared/ beside the clone)" >&2
        exit 1
    fi
    echo "SKIP: no VST 3 validator at $validator (shared/ is not beside this clone); CI=true makes this a failure" >&2
    exit $skip_code
fi

bundle=$module
while [[ $bundle != *.vst3 && $bundle != / ]]; do
    bundle=$(dirname "$bundle")
done
if [[ $bundle != *.vst3 || ! -f $module ]]; then
    echo "FAIL: no built bundle around $module (build the orvanel_VST3 target first)" >&2
    exit 1
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvanel-validator.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
log=$scratch/validator.log

HOME=$scratch XDG_CONFIG_HOME=$scratch/.config "$validator" -e "$bundle" >"$log" 2>&1
status=$?
cat "$log"

# The summary line: "Result: N tests passed, M tests failed".
summary=$(grep -E '^[[:space:]]*Result: [0-9]+ tests passed, [0-9]+ tests failed' "$log" | tail -n 1)
failed=$(sed -nE 's/.*Result: [0-9]+ tests passed, ([0-9]+) tests failed.*/\1/p' <<<"$summary")

if [[ -z $summary ]]; then
    echo "FAIL: the validator printed no result line (exit code $status)" >&2
    exit 1
fi
if [[ $failed != 0 || $status != 0 ]]; then
    echo "FAIL: $summary; exit code $status" >&2
    exit 1
fi
echo "PASS: $summary"
