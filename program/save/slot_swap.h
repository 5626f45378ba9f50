// Swapping the files of two save slots (move_file) so that a run stopped at any moment, a kill
// or a crash, loses neither save.
//
// When both files exist their names are swapped in one atomic step (OrvFileExchange). When only
// one exists it is renamed to the other slot's name, never over a file. Where the file system
// cannot swap names, the swap takes three renames through "save_tmp.dat" (B to it, A to B, it to
// A); before the first, the record "save_swap.dat" of the two slots is written and flushed, and
// it is removed after the last. A run stopped in between leaves the record beside the files, and
// save_swap_finish at the next start completes the swap from what it finds.
//
// The record, 12 bytes, little-endian: the magic "VSWP", i32 slot A, i32 slot B (0-999, not
// equal). A "save_tmp.dat" that no record explains is never deleted: the next start keeps it as
// "save_tmp.dat.kept" (".kept.1", ... beside earlier ones) and says so in the error log.
//
// Every file step goes through save_file_ops (save_files.h), which tests replace to stop a swap
// between any two steps.
// Thread: the thread that runs the script; save_swap_finish at start-up, before the game runs.
#pragma once

#include <cstdint>

namespace save {

enum class SwapResult {
  kSwapped,   // both files existed and changed places
  kMovedOne,  // one file existed and took the other slot's name
  kNothing,   // neither existed
  kFailed,    // nothing changed (each step that failed was undone), or a stopped swap's record
              // is left for the next start; the error log says which
};
// Swaps the files of slots a and b (0-999, different).
SwapResult slot_files_swap(int32_t a, int32_t b);

// Start-up, before the script stamp check: finishes a swap that a stopped run left half done,
// and keeps a leftover "save_tmp.dat" aside. Does nothing when neither file is there.
void save_swap_finish();

}  // namespace save
