#!/usr/bin/env bash
# Code above platform/ never includes an OS or media header: the game logic stays portable and
# every such call goes through our stand-ins in platform/.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern='#\s*include\s*[<"](SDL|GL/|EGL/|libav|libsw|ft2build|freetype/|fontconfig/|png\.h|jpeglib|turbojpeg|iconv|vorbis/|unistd|fcntl|dlfcn|pthread|sys/|dirent|windows\.h|poll\.h|signal\.h)'
hits=$(grep -rnE "$pattern" Orv program shared Lumo 2>/dev/null || true)
if [ -n "$hits" ]; then
  echo "OS or media headers outside platform/:"
  echo "$hits"
  exit 1
fi

# The game program uses only the stateless pieces of platform/. The pieces with state (the
# clock, the file-name listing cache, the window, input, mixer and the rest) belong to
# libOrv.so, and the game reaches them through its exports, so that the process has one clock
# and one view of the files (docs/platform.md, "Pieces with state").
# command_log_file keeps state, but only the game program's own (its test seam's file, which the
# library never opens); so does end_signals (each binary takes the signals that ask the program
# to end for its own steps, the game program from its first, the library while it runs).
allowed='command_log_file|console|display_server|dynlib|end_signals|file_handle|frame_memory|local_time|message_box|program_path|sjis|sleep|system_query|test_seams_seed|user_folders|video_drivers|window_title'
hits=$(grep -rnE '#\s*include\s*"platform/' program 2>/dev/null |
  grep -vE "#\s*include\s*\"platform/($allowed)\.h\"" || true)
if [ -n "$hits" ]; then
  echo "platform/ pieces with state included by the game program (use the Orv exports):"
  echo "$hits"
  exit 1
fi

# Orv/ has no circles. A module is a header with the source of the same name (Orv/core/tasks/task.h
# and task.cpp; a public header of Orv/include/orv/, included as "orv/...", is a module of its own).
# An arrow runs from a module to the module of each Orv/ header that its header or its source
# includes: a source includes what its code calls, a header what its types are made of, and either
# way the module cannot be built or understood without the other. No chain of arrows may lead back
# to where it started: the modules of a circle can be neither changed, tested nor understood one
# without the others, and a service low in the library that reaches up into what uses it is how one
# forms.
orv_module_arrows() {
  find Orv \( -name '*.h' -o -name '*.cpp' \) | sort | while read -r file; do
    from=${file%.*}
    sed -nE 's@^\s*#\s*include\s*"((Orv|orv)/[^"]+)\.h".*@\1@p' "$file" |
      sed -E 's@^orv/@Orv/include/orv/@' |
      while read -r to; do [ "$to" = "$from" ] || echo "$from $to"; done
  done | sort -u
}
loops=$(orv_module_arrows | tsort 2>&1 >/dev/null || true)
if [ -n "$loops" ]; then
  echo "modules of Orv/ in a circle (each includes, in its header or its source, a header of the"
  echo "next; the last of a circle includes the first):"
  echo "$loops" | sed -E 's/^tsort: -: input contains a loop:/circle:/; s/^tsort: /  /'
  exit 1
fi

# Among program/'s subsystem folders no circle either: one subsystem includes another's headers
# only where the other includes none of its own, through a source or a header. What a subsystem
# lower in that order needs of one above it is declared below both (a neighbour table's entry,
# a shared word of engine/neighbour_state.h) and filled in from above, as between the layers.
# Folders that include each other can be neither built, tested nor understood one without the
# other. $1: the subsystem folders.
program_subsystem_circles() {
  local subsystems=" $1 " from to arrows loops members others
  arrows=$(for from in $1; do
    [ -d "program/$from" ] || continue
    { grep -rhE '^\s*#\s*include\s*"' "program/$from" --include='*.h' --include='*.cpp' || true; } |
      sed -nE 's@^\s*#\s*include\s*"(program/)?([A-Za-z0-9_]+)/.*@\2@p' | sort -u |
      while read -r to; do
        case "$subsystems" in *" $to "*) [ "$to" = "$from" ] || echo "$from $to" ;; esac
      done
  done)
  loops=$(echo "$arrows" | tsort 2>&1 >/dev/null || true)
  [ -n "$loops" ] || return 0
  members=$(echo "$loops" | sed -nE 's/^tsort: ([A-Za-z0-9_]+)$/\1/p' | sort -u)
  others=$(echo "$members" | paste -sd'|')
  echo "subsystem folders of program/ in a circle (each includes headers of the next; the last of a"
  echo "circle includes the first's; route what one needs of another through the neighbour tables"
  echo "or the shared words of engine/neighbour_state.h):"
  echo "$loops" | sed -E 's/^tsort: -: input contains a loop:/circle:/; s/^tsort: /  /'
  echo "the includes between them:"
  for from in $members; do
    { grep -rnE "^\s*#\s*include\s*\"(program/)?($others)/" "program/$from" --include='*.h' \
      --include='*.cpp' || true; } | { grep -vE "\"(program/)?$from/" || true; } |
      sed -E 's@^([^:]+:[0-9]+):.*"([^"]+)".*@  \1 includes \2@'
  done
  return 1
}

# Inside program/ no include climbs. The layers, from the top:
#   4  program/          the game's record (game_state.h, each subsystem's member reached through
#                        its own accessor) and the attach list
#   3  program/save/     snapshots, slots and load: it walks every subsystem's save block
#   2  program/graphics/, text/, ui/, movie/, commands/: the subsystems, side by side, in no
#                        circle (program_subsystem_circles above)
#   1  program/engine/   the script machine (with formats/ and save_block/): it includes no
#                        subsystem folder
# A file includes headers of its own layer and of the layers below it, never of one above: what
# a lower layer needs from above is declared in it and filled in from above (an accessor that the
# game's record defines, an entry of a neighbour table that a subsystem fills when it attaches).
# A new folder of program/ takes its place in this order before anything can include it.
if [ -d program ]; then
  layers='engine=1 graphics=2 text=2 ui=2 movie=2 commands=2 save=3'
  unplaced=$(find program -mindepth 1 -maxdepth 1 -type d | sort | while read -r dir; do
    case " $layers " in *" ${dir#program/}="*) ;; *) echo "  $dir" ;; esac
  done)
  if [ -n "$unplaced" ]; then
    echo "folders of program/ outside the layer order (place them in scripts/check-includes.sh):"
    echo "$unplaced"
    exit 1
  fi
  climbs=$(find program \( -name '*.h' -o -name '*.cpp' \) | sort |
    xargs -r awk -v layers="$layers" -v entries="$(ls program | tr '\n' ' ')" '
      BEGIN {
        n = split(layers, pairs, " ")
        for (i = 1; i <= n; ++i) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
        rank["."] = 4
        n = split(entries, names, " ")
        for (i = 1; i <= n; ++i) entry[names[i]] = 1
      }
      FNR == 1 {
        rel = substr(FILENAME, length("program/") + 1)
        from = index(rel, "/") ? substr(rel, 1, index(rel, "/") - 1) : "."
      }
      /^[ \t]*#[ \t]*include[ \t]*"/ {
        header = $0
        sub(/^[^"]*"/, "", header); sub(/".*/, "", header); sub(/^program\//, "", header)
        first = index(header, "/") ? substr(header, 1, index(header, "/") - 1) : header
        if (!(first in entry)) next  # not a header of program/ (shared/, Orv/, ...)
        to = index(header, "/") ? first : "."
        if (rank[to] > rank[from]) print "  " FILENAME ":" FNR " includes " header
      }')
  if [ -n "$climbs" ]; then
    echo "includes that climb inside program/ (a file may include its own layer and those below;"
    echo "from the top: program/, save/, the subsystems graphics/ text/ ui/ movie/ commands/, engine/):"
    echo "$climbs"
    exit 1
  fi
  subsystems=$(echo "$layers" | tr ' ' '\n' | sed -n 's/=2$//p' | tr '\n' ' ')
  program_subsystem_circles "$subsystems" || exit 1
fi
