#!/bin/sh
# The folders of installer/ form layers, and an include may only point down:
#   main > wizard > render, install, removal > engine, state > platform
# Folders of one layer do not include each other. The script derives the folder-level include
# graph from the sources, prints it, and fails on an include that points up or sideways, on a
# folder that has no layer, and on a cycle (tsort).
# usage: check_layers.sh <installer folder>
set -eu
cd "$1"

rank() {
  case "$1" in
    main) echo 5 ;;
    wizard) echo 4 ;;
    render|install|removal) echo 3 ;;
    engine|state) echo 2 ;;
    platform) echo 1 ;;
    *) echo 0 ;;
  esac
}

# "from to" for every quoted include of another folder (a name without a folder is the same one's)
edges=$(for f in */*.cpp */*.hpp; do
  from=${f%%/*}
  sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/[^"]*".*/\1/p' "$f" |
    while read -r to; do [ "$to" = "$from" ] || echo "$from $to"; done
done | sort -u)

bad=0
for dir in */; do
  dir=${dir%/}
  [ "$(rank "$dir")" -gt 0 ] || { echo "no layer for folder: $dir"; bad=1; }
done
echo "$edges" | while read -r from to; do
  [ -n "$from" ] || continue
  rf=$(rank "$from"); rt=$(rank "$to")
  if [ "$rt" -eq 0 ]; then echo "no layer for folder: $to (included by $from)"; exit 1; fi
  if [ "$rf" -le "$rt" ]; then
    echo "points up or sideways: $from includes $to:"
    grep -ln "#[[:space:]]*include[[:space:]]*\"$to/" "$from"/* | sed 's/^/  /'
    exit 1
  fi
done || bad=1
# No upward edge means no cycle; tsort says so independently of the table above.
order=$(echo "$edges" | tsort 2>&1) || { echo "$order"; bad=1; }
case "$order" in *loop*) echo "$order"; bad=1 ;; esac

echo "folder includes:"
echo "$edges" | awk '{ to[$1] = to[$1] " " $2 } END { for (f in to) print "  " f " ->" to[f] }' | sort
echo "topological order: $(echo $order)"
exit $bad
