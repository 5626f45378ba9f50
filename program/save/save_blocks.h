// Every block of save data, in the order a snapshot stores them, each with the three functions
// of the block contract (engine/save_block/save_block.h). VELMORA_SAVE_BLOCKS is the one list
// of that order: it declares the functions here and makes the snapshot code's table, which
// writes, checks and reads the blocks in it. Each block is defined by the subsystem that owns
// it, in its own folder, against the contract alone.
//
// So save/ stands above the subsystems: it walks their blocks through this list and draws and
// names their state in the slots, while no subsystem includes anything of save/.
#pragma once

#include "engine/save_block/save_block.h"
#include "engine/vm_context.h"
#include "text/window/text_window.h"

namespace save {

// X(block) for each block, first stored first.
#define VELMORA_SAVE_BLOCKS(X)                                              \
  X(button)        /* 1  the 16 button groups (ui/buttons) */               \
  X(choice)        /* 2  choice settings, 28 bytes (ui/choices) */          \
  X(thread)        /* 3  the script thread record, 20 bytes */              \
  X(layer)         /* 4  face table, layers 0-63 (graphics/layers) */       \
  X(screen_effect) /* 5  screen effects */                                  \
  X(layer_shader)  /* 6  layer shader effects */                            \
  X(music)         /* 7  both music channels, 92 bytes each (text/sound) */ \
  X(sound_effect)  /* 8  sound effects (text/sound) */                      \
  X(autopan)       /* 9  voice autopan table, 640 bytes (text/sound) */     \
  X(bgv)           /* 10 the eight background-voice slots (text/sound) */   \
  X(backlog)       /* 11 backlog count and 128 entries (text/history) */    \
  X(text_window)   /* 12 the text window (text/window) */                   \
  X(action)        /* 13 actions */                                         \
  X(return_stack)  /* 14 channel 2 of the return stack, oldest first */

VELMORA_SAVE_BLOCKS(VELMORA_SAVE_BLOCK_DECLARE)

}  // namespace save
