// What passes between the debug tools and the view that shows their windows (debug_dialog.h):
// the windows and their controls, the view's table, and the way back from a clicked button to
// the tool that owns its window. The view reports clicks here without knowing the tools, and a
// tool hands in its handler when it opens, so neither includes the other.
#pragma once

#include <cstdint>

constexpr int32_t kDebugDialogSprite = 102;
constexpr int32_t kDebugDialogCamera = 106;

// The camera window's reset buttons: eye, target, up, all three.
constexpr int32_t kCameraResetEye = 1011, kCameraResetAt = 1013, kCameraResetUp = 1014,
                  kCameraResetAll = 1015;

// One control's text, Shift-JIS, terminated (a sprite name fills at most 259 bytes).
struct DebugDialogField {
  int32_t control;
  char text[260];
};

struct DebugDialogView {
  void (*open)(int32_t dialog);
  void (*show)(int32_t dialog, const DebugDialogField* fields, int32_t count);
  void (*close)(int32_t dialog);
};

// A tool's handler of its window's buttons: true when the click did something.
using DebugDialogCommand = bool (*)(int32_t control);

// The camera tool's handler, set when the tool opens; it stays set after the tool ends (the
// handler then finds no running tool).
void debug_dialog_camera_command_set(DebugDialogCommand command);

// A button of a tool's window was clicked: through the camera tool's handler, the camera
// window's reset buttons set the live vectors they name to (0, 0, 0). Takes the render lock; does
// nothing when the tool that owns the window is not running. True when the click did something.
bool debug_dialog_command(int32_t dialog, int32_t control);
