#!/usr/bin/env bash
# Lists the names that two .cpp files of one folder define with internal linkage (in an anonymous namespace,
# or static at namespace scope). The unity build compiles a folder's files together, where such names meet:
# the same signature fails to compile, a different one becomes an overload that a call of the other file may
# take silently. Exits 1 when it finds any. Needs universal-ctags and jq.
set -euo pipefail
root=$(cd "${1:-$(dirname "$0")/..}" && pwd)
cd "$root"
ctags --version 2>/dev/null | grep -q "Universal Ctags" || { echo "check-unity-names: universal-ctags is needed" >&2; exit 2; }
found=0
while IFS= read -r dir; do
  mapfile -t files < <(find "$dir" -maxdepth 1 -name '*.cpp' | sort)
  [ "${#files[@]}" -ge 2 ] || continue
  clashes=$(ctags --c++-kinds=+fvcsgtu --fields=+SsZKEp --extras=-q --output-format=json -o - "${files[@]}" |
    jq -r '
      (.scope // "") as $scope |
      select(.kind != "member" and .kind != "local" and .kind != "parameter" and .kind != "enumerator"
             and .kind != "macro" and .kind != "prototype")
      | select(.name | test("^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P|INSTANTIATE_TEST_SUITE_P|TYPED_TEST_SUITE)$") | not)
      | select(($scope | test("__anon[0-9a-f]+$"))
               or (.file == true and (.scopeKind // "namespace") == "namespace"
                   and (.kind == "function" or .kind == "variable")))
      | [($scope | gsub("__anon[0-9a-f]+"; "{anon}")), .name, .path] | @tsv' |
    sort -u | awk -F'\t' '{key=$1"::"$2; n[key]++; files[key]=files[key]" "$3} END {for (k in n) if (n[k] > 1) print k ":" files[k]}' |
    sort)
  if [ -n "$clashes" ]; then
    found=1
    echo "$clashes"
  fi
done < <(find platform base instruments graph core app tests -type d -not -path 'tests/fuzz*' | sort)
exit "$found"
