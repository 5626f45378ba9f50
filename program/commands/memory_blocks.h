// Memory blocks: byte buffers and key-to-text dictionaries that a script names by ids of its
// own choosing, filled word by word, copied, loaded from data files and saved as raw files.
//
// The store lives in the machine's record for the whole run (engine/command_state.h): no save
// holds it, so a reset or a loaded save leaves every block as it was. Buffers come from
// OrvMemoryAlloc and go back when the record ends.
// Thread: whichever thread runs the script; no lock.
#pragma once

#include <cstdint>

#include "engine/command_list.h"
#include "engine/vm_context.h"

namespace engine {

// Frees every block (the script's vmem_delete_all; the record's end does it too).
void vmem_delete_all_blocks(VmContext& vm);

// The commands of this family, installed by library_commands_attach.
extern const CommandList memory_block_commands;

}  // namespace engine
