#!/usr/bin/env bash
# dazozeda-cli's bash completion, driven as bash drives it: COMP_WORDS as
# readline splits the line ("=" is a word of its own), then the function.
# Usage: completion_test.sh COMPLETION_FILE
set -uo pipefail

framework=/usr/share/bash-completion/bash_completion
if [ ! -r "$framework" ]; then
  echo "completion_test: $framework is missing (scripts/bootstrap installs bash-completion)"
  exit 1
fi
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090
source "$1"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
touch records.csv scenario.json notes.txt

failures=0
# expect "LINE" "EXPECTED REPLIES": the line as typed, completed at its end.
expect() {
  local line=$1 expected=$2
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _dazozeda_cli dazozeda-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd' ')
  if [[ $got != "$expected" ]]; then
    echo "FAIL: [$line] gave [$got], expected [$expected]"
    failures=$((failures + 1))
  fi
}

expect "dazozeda-cli " "download erase judge live set-clock set-number watch"
expect "dazozeda-cli se" "set-clock set-number"
expect "dazozeda-cli --" "--frame-log --help --version --virtual-terminal"
expect "dazozeda-cli --virtual-terminal " "download erase judge live set-clock set-number watch"
expect "dazozeda-cli --virtual-terminal=" "scenario.json"
expect "dazozeda-cli --frame-log " "notes.txt records.csv scenario.json"
expect "dazozeda-cli --frame-log frames.log dow" "download"
expect "dazozeda-cli download --" "--csv --force --xlsx"
expect "dazozeda-cli download --csv " "notes.txt records.csv scenario.json"
expect "dazozeda-cli download --csv=rec" "records.csv"
expect "dazozeda-cli judge --" "--lower --mode --sel --upper"
expect "dazozeda-cli judge --mode " "frequency none tension"
expect "dazozeda-cli judge --mode=t" "tension"
expect "dazozeda-cli judge --upper " ""
expect "dazozeda-cli set-clock --" "--now"
expect "dazozeda-cli --virtual-terminal live --b" "--basis"
expect "dazozeda-cli live --basis f" "frequency"
expect "dazozeda-cli live --count " ""
expect "dazozeda-cli erase --" ""
expect "dazozeda-cli set-number " ""
expect "dazozeda-cli watch --" "--csv-dir --erase-after --once --xlsx-dir"
expect "dazozeda-cli watch --e" "--erase-after"

if [ "$failures" -ne 0 ]; then
  echo "completion_test: $failures failed"
  exit 1
fi
echo "completion_test: all passed"
