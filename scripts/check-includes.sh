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
# library never opens).
allowed='command_log_file|console|dynlib|file_handle|frame_memory|local_time|message_box|program_path|sjis|sleep|system_query|test_seams_seed|user_folders|window_title'
hits=$(grep -rnE '#\s*include\s*"platform/' program 2>/dev/null |
  grep -vE "#\s*include\s*\"platform/($allowed)\.h\"" || true)
if [ -n "$hits" ]; then
  echo "platform/ pieces with state included by the game program (use the Orv exports):"
  echo "$hits"
  exit 1
fi

# Orv/ has no circles. A module is a header with the source of the same name (Orv/core/task.h
# and task.cpp). A source includes the headers of what its code calls, so an arrow runs from its
# module to the module of each Orv/ header it includes (a header's own includes are the types it
# is made of, not calls). No chain of arrows may lead back to where it started: the modules of a
# circle can be neither changed, tested nor understood one without the others, and a service
# low in the library that reaches up into what uses it is how one forms.
arrows=$(find Orv -name '*.cpp' | sort | while read -r source; do
  from=${source%.cpp}
  sed -nE 's@^\s*#\s*include\s*"(Orv/[^"]+)\.h".*@\1@p' "$source" |
    while read -r to; do [ "$to" = "$from" ] || echo "$from $to"; done
done | sort -u)
loops=$(echo "$arrows" | tsort 2>&1 >/dev/null || true)
if [ -n "$loops" ]; then
  echo "modules of Orv/ in a circle (each source includes a header of the next; the last of a circle"
  echo "includes the first):"
  echo "$loops" | sed -E 's/^tsort: -: input contains a loop:/circle:/; s/^tsort: /  /'
  exit 1
fi
