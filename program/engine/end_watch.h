// How the running script learns that the program is ending, and the end it brings about
// itself when its position leaves the code.
//
// The runners (interpreter.h) stop after the instruction during which the end is seen, and a
// command that waits within itself (sleep) asks between short slices of its wait. While the
// game runs, the end is the library's end request (IsSystemEnd): the script's own end, a
// signal, the window's close, OrvEnd on any thread. The exit label (set_last_process) runs
// once the program is ending already: it is the game's last word and may take its time, but
// never longer than its budget, and a new request to end from outside (a second signal) stops
// it at once. Either way the end goes on and the player's files are written.
//
// Thread: the thread that runs the script.
#pragma once

#include <cstdint>

#include "engine/vm_context.h"

namespace engine {

// The exit label's time budget by the clock (OrvClockGetTime). When it is spent the label is
// stopped with one error line naming it.
constexpr uint32_t kExitLabelBudgetMs = 2000;

// Whether the running script must stop now. Once true, bEndRequested is set (and stays so).
bool script_end_wanted(VmContext& vm);

// Runs the exit label (dwLastProcess, which must be nonzero) once as an event call: both skips
// off, a kind-2 return entry whose ret ends the run, and the watch above for its budget.
void exit_label_run(VmContext& vm);

// Sleeps ms milliseconds (0 gives up the processor), in slices that ask script_end_wanted;
// returns as soon as it is true.
void script_sleep(VmContext& vm, uint32_t ms);

// The script's position left the code (a damaged Script.src: a jump or an operand past its
// end; a word that is no instruction is logged and stepped over instead). One error line names
// the file and the position, and the program ends as a failed start does (its box names them,
// exit code 1), but with the player's files written.
void script_fault_end(VmContext& vm);

// A word that is no instruction was stepped over at code offset pc: counted, for the end of
// the code below.
void script_bad_word(VmContext& vm, uint32_t pc);

// The script's position reached the end of its code without the script ending the game (or
// the script starts there: its entry is the end of its code). The script stops there for good,
// so one error line says so (a script ends with `end`), once until the script starts again
// (ScriptRunner::bCodeEndSaid), however often this is called meanwhile. When a word that is no
// instruction was stepped over since the game started or a save was loaded, the code ran out
// because the file is damaged: the game ends as for script_fault_end, its box naming the end
// of the code. Nothing while the program is ending already or the exit label runs.
void script_code_end(VmContext& vm);

}  // namespace engine
