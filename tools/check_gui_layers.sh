#!/bin/sh
# Fails when a file of the program (gui/) includes a header of a higher
# layer, or a header of another folder of its own layer that the list below
# does not allow. Layers, lowest first. The document and the models reach
# their windows through interfaces they own (DocViews.h, CirView.h,
# SettingsView.h); they and the windows reach the main window through
# DocHost.h.
#
# Usage: check_gui_layers.sh [source-root]   (default: this tree)
set -e
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# platform: the layer over Qt. common: the helpers every unit may use.
# document schematic graphs: the document and the models it owns and saves.
# Then the windows and dialogs, one folder per subsystem; shell on top.
layers="platform
common
document schematic graphs
editor results windows dialogs editing tools import instruments scripting
shell"

# Includes between folders of one layer: "from to" lets from include to.
same_layer="document schematic
document graphs
schematic document
schematic graphs
graphs document
dialogs editing
dialogs editor
dialogs tools
dialogs windows
editor dialogs
editor editing
editor tools
editing dialogs
editing editor
editing instruments
editing results
editing tools
editing windows
instruments dialogs
instruments import
results editing
results editor
results tools
results windows
scripting windows
tools editing
tools instruments
tools results
tools windows
windows dialogs
windows editing
windows editor
windows results
windows scripting
windows tools"

files=$(find gui -mindepth 2 \( -name '*.h' -o -name '*.cpp' \) | sort)
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' $files /dev/null | awk \
  -v layers="$layers" -v same="$same_layer" -v files="$files" '
function folder(path,   parts) { split(path, parts, "/"); return parts[2] }
function base(path,   n, parts) { n = split(path, parts, "/"); return parts[n] }
BEGIN {
  n = split(layers, rows, "\n")
  for (i = 1; i <= n; ++i) {
    m = split(rows[i], names, " ")
    for (j = 1; j <= m; ++j) layer[names[j]] = i
  }
  n = split(same, rows, "\n")
  for (i = 1; i <= n; ++i) { split(rows[i], pair, " "); allowed[pair[1] " " pair[2]] = 1 }
  n = split(files, list, "\n")
  for (i = 1; i <= n; ++i) {
    f = list[i]
    d = folder(f)
    if (!(d in layer) && !(d in named)) {
      print "gui/" d ": folder without a layer in tools/check_gui_layers.sh"
      named[d] = 1
      bad = 1
    }
    if (f ~ /\.h$/) home[base(f)] = d
  }
}
{
  colon = index($0, ":")
  f = substr($0, 1, colon - 1)
  inc = substr($0, colon + 1)
  sub(/^[^"]*"/, "", inc)
  sub(/".*/, "", inc)
  h = base(inc)
  if (!(h in home)) next
  from = folder(f)
  to = home[h]
  if (from == to || !(from in layer)) next
  if (layer[to] > layer[from]) {
    print f " includes " inc " of " to ", a higher layer than " from
    bad = 1
  } else if (layer[to] == layer[from] && !((from " " to) in allowed)) {
    print f " includes " inc " of " to ", which " from " may not include"
    bad = 1
  }
}
END { exit bad }'
