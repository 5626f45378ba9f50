// The debug control of the window: the switch that the hotkeys work. In debug mode Ctrl+F11
// opens the camera tool (debug_camera.h) and Shift+F11 the sprite tool (debug_sprite.h); either
// again ends the one that runs. It stands above the tools, which end themselves through
// debug_tool_close (debug_tool.h says how the tools stand in front of the game). The game
// thread reaches it through the process record (ProcessRecord::debug_control, set by OrvInit).
//
// Thread: the game thread; takes the render lock.
#pragma once

#include <cstdint>

// Which tool debug_control opens.
constexpr int32_t kDebugToolSprite = 1, kDebugToolCamera = 2;

// When a debug tool runs it ends; otherwise `which` opens that tool. True when a tool was
// opened or ended.
bool debug_control(int32_t which);
