// Scripted input for headless runs: the program's input taken from a list of timed steps in
// the environment instead of from the window's events.
//
// VELMORA_INPUT_SCRIPT holds steps separated by ';', each "FRAME:KEYS@X,Y", "FRAME:KEYS" or
// "FRAME:\"TEXT\"": from game frame FRAME on (counted from 0, the first frame the game thread
// runs), the keys held are KEYS (the system's KeyBits word in hexadecimal: 800000 left button,
// 1000000 right, 4 Enter, 80 Up, 100 Down, ...); with "@X,Y" the cursor moves to (X, Y) in
// virtual-screen pixels on that frame, without it the cursor stays where it is. A step holds
// until the next one; steps come in rising frame order. Without the variable the window's
// events drive the input as usual.
//
// A typing step ("FRAME:\"TEXT\"") changes neither keys nor cursor: from frame FRAME on, TEXT
// is typed into the library's edit box or dialog that has the focus, as soon as one has it,
// the way the window's text input delivers it. TEXT is UTF-8 (the environment's text; the
// edit box converts it to Shift-JIS as it does typed text), and every character must have a
// Shift-JIS form. Within the quotes ';' is text, and a backslash starts an escape: \n presses
// Return, \t Tab, \b Backspace, \e Escape (a key pressed and released at that place in the
// text), \\ a backslash, \" a quote.
//
// State: none; the caller keeps the parsed steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A piece of a typing step: text, or a key pressed and released.
struct TypedPiece {
  uint32_t vk = 0;   // the key's virtual-key code; 0: text
  std::string text;  // UTF-8
};

struct InputStep {
  uint32_t frame = 0;
  uint32_t keys = 0;
  bool move = false;  // the cursor moves to (x, y)
  int32_t x = 0, y = 0;
  bool typing = false;  // a typing step: only `typed` counts
  std::vector<TypedPiece> typed;
};

// Parses a step list. False with the reason (naming the bad step) in *error.
bool input_script_parse(const std::string& text, std::vector<InputStep>* steps, std::string* error);
// The steps of VELMORA_INPUT_SCRIPT; false when the variable is not set. A list that does not
// parse is reported on stderr once and taken as empty.
bool input_script_from_environment(std::vector<InputStep>* steps);

}  // namespace platform
