#!/usr/bin/env bash
# Checks the rules the sources keep, all of them whatever the first finds:
# the C++ layout that .clang-format gives, the shell scripts as shellcheck
# reads them (.shellcheckrc), and the web package's JS through its locked
# ESLint (web/eslint.config.mjs). Prints each finding; fails on any.
#
#   tools/lint.sh    (from anywhere in a clone; the web package's modules
#                     installed)
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "make lint checks the files git tracks: run it in a clone of the project"
  exit 2
fi

# Tracked files and new ones not yet added, whatever .gitignore leaves out.
files() {
  git ls-files --cached --others --exclude-standard -- "$@" | while IFS= read -r file; do
    [ -f "$file" ] && printf '%s\n' "$file"
  done
}

status=0

echo "==> Checking the C++ layout with clang-format"
mapfile -t sources < <(files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}" 2>&1 || status=1

# Scripts by name, and those with a shell's #! line and no name of their own.
echo "==> Checking the shell scripts with shellcheck"
scripts=()
while IFS= read -r file; do
  case "$file" in
    *.sh) scripts+=("$file") ;;
    *) head -n 1 "$file" | grep -qE '^#!.*[/ ](ba)?sh$' && scripts+=("$file") ;;
  esac
done < <(files)
shellcheck "${scripts[@]}" || status=1

echo "==> Checking the web package's JS with ESLint"
(cd web && node_modules/.bin/eslint --max-warnings 0 .) || status=1

[ "$status" -eq 0 ] && echo "lint: ${#sources[@]} C++ files, ${#scripts[@]} scripts and the web package clean"
exit "$status"
