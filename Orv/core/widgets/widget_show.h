// Showing a change of the widgets, which the window thread does: SDL's text input follows the
// focus (on, with the input method's box at the control, while an edit or a combo box of the
// widget that takes the input has the focus), and with the software renderer the window is
// presented again, the frame draw laying the widgets' pictures over the last frame (the GL
// renderer lays them over its own frames; a dialog that holds those up shows itself, in its
// wait). Each showing is counted (WidgetState::repaints) and wakes the dialogs' waits.
//
// The widgets sit above the frame draw, which takes their pictures (widgets_overlays): they ask
// the window procedure for the present (kWndPresent), never the frame draw itself.
#pragma once

#include <cstdint>

// Window thread: shows the widgets as they are now. Not under the widgets' lock.
void widgets_show();
// Any thread, not under the widgets' lock: after a change made outside the window thread's
// event handling (an export), shows the widgets on the window thread: at once there, else
// through its queue.
void widgets_changed();

// The window's client size in pixels; 0 x 0 without a window. Any thread.
void widget_client_size(int32_t* width, int32_t* height);
