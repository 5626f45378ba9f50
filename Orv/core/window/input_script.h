// Scripted input (platform/input_script.h): in a headless run the game thread takes the keys
// held and the cursor from VELMORA_INPUT_SCRIPT instead of the window's events. The keys of the
// current step are held every frame; the cursor moves only on the frame its step begins, so
// that OrvCursorSetPos can move it in between. A step that presses Enter or F4 while Alt is
// held (the key newly in its keys, Alt in them) also presses Alt+Enter or Alt+F4 on the
// window, whose procedure turns it into the window-mode switch request or the close question
// as it does the keyboard's.
//
// Typing steps go to the library's edit boxes and dialogs (widgets.h) as the window's text
// input and key events would, through the window procedure on the window thread. A step is
// typed once its frame has begun and a shown widget's edit control has the focus; it waits
// for that, so that a step may come before the box it is meant for opens. The game thread has
// a due step typed before its frame samples the input (a box over the picture then holds the
// text when the script looks); a modal dialog, which holds the game thread up, takes its due
// steps as soon as it shows. Steps are typed in their order, each whole.
//
// Threads: input_script_step on the game thread, input_script_type on the window thread.
#pragma once

#include "Orv/core/window/input.h"

// Game thread, once per frame before input_update: puts this frame's scripted keys and cursor
// into the window state that input_update samples, and has the typing steps due by now typed;
// does nothing without a script. Counts the frames from the first call. True when it pressed
// Alt+Enter on the window: the caller then takes what the window posted to the game thread
// before it samples the input, so that this frame sees the switch request with the Enter.
bool input_script_step(InputState& in, const InputFrame& frame);

// Window thread: types the due typing steps while a widget takes text.
void input_script_type();
