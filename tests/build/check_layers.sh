#!/bin/sh
# The folders of installer/ form layers, and an include may only point down:
#   main > wizard, passive > render, install, removal > engine, state > platform
# and inside engine/, whose subfolders are layers of their own:
#   installation, processes > places > startup, reporting, payload > product
# Folders of one layer do not include each other; a file directly in engine/ has no layer. The
# script reads every #include (quotes and angle brackets) of every source and header, nested
# folders too, derives the folder-level graph and prints it; it lists every include that points
# up or sideways, every folder without a layer and any cycle (tsort), and fails when it found
# one.
# Only an include that names a folder of installer/ counts: <windows.h> and <string> are no
# layer. A quoted name is looked up beside the including file first, as the compiler does.
# usage: check_layers.sh <installer folder>
set -eu
cd "$1"

rank() {
  case "$1" in
    main) echo 8 ;;
    wizard|passive) echo 7 ;;
    render|install|removal) echo 6 ;;
    engine/installation|engine/processes) echo 5 ;;
    engine/places) echo 4 ;;
    engine/startup|engine/reporting|engine/payload) echo 3 ;;
    engine/product|state) echo 2 ;;
    platform) echo 1 ;;
    *) echo 0 ;;
  esac
}

bad=0
folders=""
for dir in */ engine/*/; do
  dir=${dir%/}
  [ -d "$dir" ] && [ "$dir" != engine ] || continue
  folders="$folders $dir"
  [ "$(rank "$dir")" -gt 0 ] || { echo "no layer for folder: $dir"; bad=1; }
done

for f in $(find . engine -maxdepth 1 -type f 2>/dev/null | sed 's|^\./||'); do
  echo "no layer for file: $f (outside the layer folders)"; bad=1
done

# "from to file:line: include" for every include that names another folder of installer/.
includes=$(find . -type f \( -name '*.c' -o -name '*.cpp' -o -name '*.cc' -o -name '*.h' -o -name '*.hpp' \
    -o -name '*.inc' -o -name '*.rc' \) -exec awk -v folders="$folders" -v files="$(find . -type f)" '
    # a/./b/../c -> a/c; "" when it leaves the root
    function norm(p,   n, i, k, part, out) {
      n = split(p, part, "/"); k = 0
      for (i = 1; i <= n; i++) {
        if (part[i] == "" || part[i] == ".") continue
        if (part[i] == "..") { if (k == 0) return ""; k--; continue }
        out[++k] = part[i]
      }
      p = ""
      for (i = 1; i <= k; i++) p = p (i > 1 ? "/" : "") out[i]
      return p
    }
    # the layer a path lies in: its first folder, or engine/ and its subfolder
    function unit(p,   n, part) {
      n = split(p, part, "/")
      return part[1] == "engine" && n >= 3 ? part[1] "/" part[2] : part[1]
    }
    BEGIN {
      n = split(folders, f, " "); for (i = 1; i <= n; i++) isFolder[f[i]] = 1
      n = split(files, f, "\n"); for (i = 1; i <= n; i++) exists[norm(f[i])] = 1
    }
    /^[ \t]*#[ \t]*include[ \t]*["<]/ {
      file = norm(FILENAME); text = $0
      rest = text; sub(/^[ \t]*#[ \t]*include[ \t]*/, "", rest)
      quote = substr(rest, 1, 1); closing = quote == "<" ? ">" : "\""
      name = substr(rest, 2); end = index(name, closing); if (end == 0) next
      name = substr(name, 1, end - 1)
      from = unit(file)
      dir = file; sub(/\/[^\/]*$/, "", dir)
      target = ""
      if (quote == "\"") { p = norm(dir "/" name); if (p in exists) target = p }
      if (target == "") target = norm(name)
      to = unit(target)
      if (target !~ /\// || !(to in isFolder) || to == from) next
      sub(/[ \t]*(\/\/.*)?$/, "", text)
      print from " " to " " file ":" FNR ": " text
    }' {} +)
includes=$(echo "$includes" | sort -k1,2 -k3V)

for pair in $(echo "$includes" | awk 'NF { print $1 ":" $2 }' | sort -u); do
  from=${pair%%:*}; to=${pair#*:}
  rf=$(rank "$from"); rt=$(rank "$to")
  [ "$rf" -gt 0 ] && [ "$rt" -gt 0 ] || continue   # the folder without a layer is listed above
  if [ "$rf" -lt "$rt" ]; then how=up; elif [ "$rf" -eq "$rt" ]; then how=sideways; else continue; fi
  echo "points $how: $from includes $to:"
  echo "$includes" | awk -v from="$from" -v to="$to" '$1 == from && $2 == to { sub(/^[^ ]+ [^ ]+ /, ""); print "  " $0 }'
  bad=1
done

edges=$(echo "$includes" | awk 'NF { print $1, $2 }' | sort -u)
# No upward edge means no cycle; tsort says so independently of the table above.
order=$(echo "$edges" | tsort 2>/dev/null) || true
# tsort names each loop it breaks: "tsort: -: input contains a loop:", then a line per folder.
loops=$(echo "$edges" | tsort 2>&1 >/dev/null | sed 's/^tsort: //' |
  awk '/contains a loop/ { if (l != "") print l; l = "cycle:"; next } { l = l " " $0 } END { if (l != "") print l }') || true
if [ -n "$loops" ]; then echo "$loops"; bad=1; fi

echo "folder includes:"
echo "$edges" | awk 'NF { to[$1] = to[$1] " " $2 } END { for (f in to) print "  " f " ->" to[f] }' | sort
echo "topological order:" $order
exit $bad
