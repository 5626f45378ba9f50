// Sprite effects, drawing options and questions on layers (group 0x03) that record nothing:
// one-shot pixel effects between layers, how a layer's sprite is drawn (rotation unit, 3D
// tilt, perspective, texture address mode, separate x and y scale) and questions about text
// size, visibility, source rectangle, child offset and scale.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// The table is an X macro: each file that includes it passes its own X, and the command file
// expands it with COMMAND_ENTRY into its entry array. The ids share the group byte 0x03, and each
// argc equals the number of values its handler pops. The result column gives what the handler sets
// as the script result. For a 200 by 24 text, sp_text_get_size gives 24 x 65536 + 200 =
// 0x001800C8. The scale questions give -1 when the number names no image. Handlers that only
// change state set no result.
#define LAYER_EFFECT_COMMANDS(X)                                                                   \
  X(0x030042, "sp_text_get_size", 1, cmd_sp_text_get_size, "text", "height x 65536 + width",       \
    "the size of a text in the current font: height x 65536 + width")                              \
  X(0x030045, "sp_get_show", 1, cmd_sp_get_show, "layer", "1 or 0",                                \
    "1 when the layer's picture is shown")                                                         \
  X(0x030049, "sp_get_rect", 2, cmd_sp_get_rect, "image, var", "",                                 \
    "writes the image's source rectangle into four TempMemory cells from var")                     \
  X(0x03004a, "sp_set_address_uv", 2, cmd_sp_set_address_uv, "layer, mode", "",                    \
    "how the layer's texture repeats in 3D drawing: 1 wrap, else clamp")                           \
  X(0x030055, "sp_set_rotate_3d", 3, cmd_sp_set_rotate_3d, "layer, tilt x, tilt y", "",            \
    "tilts the layer's sprite by tilt x and tilt y (1/512 turn) in 3D drawing")                    \
  X(0x030057, "sp_set_scale_xy", 3, cmd_sp_set_scale_xy, "layer, x percent, y percent", "",        \
    "scales the layer's picture by x and y percent")                                               \
  X(0x030058, "sp_get_scale_x", 1, cmd_sp_get_scale_x, "image", "percent or -1",                   \
    "the image's x scale in percent")                                                              \
  X(0x030059, "sp_get_scale_y", 1, cmd_sp_get_scale_y, "image", "percent or -1",                   \
    "the image's y scale in percent")                                                              \
  X(0x03005a, "sp_set_perspective", 2, cmd_sp_set_perspective, "layer, flag", "",                  \
    "draws the layer's sprite in perspective (3D drawing)")                                        \
  X(0x03005f, "sp_stretchblt", 12, cmd_sp_stretchblt,                                              \
    "layer, x, y, w, h, source, src x, src y, src w, src h, unused, slot", "",                     \
    "stretches a source layer's rectangle onto the layer's rectangle (nearest neighbour); the "    \
    "slot (-1 to 7) is checked, nothing is recorded")                                              \
  X(0x030062, "sp_apply_alpha_mask", 10, cmd_sp_apply_alpha_mask,                                  \
    "layer, x, y, w, h, mask, mask x, mask y, x divisor, y divisor", "",                           \
    "multiplies the layer's alpha by a mask layer, tiled and stretched by the divisors")           \
  X(0x030063, "sp_displacement_map", 15, cmd_sp_displacement_map,                                  \
    "layer, x, y, w, h, map, map x, map y, map x divisor, map y divisor, source, src x, src y, x " \
    "amplitude, y amplitude",                                                                      \
    "", "draws a source layer displaced by a map layer's first two channels")                      \
  X(0x030068, "sp_get_child_pos", 2, cmd_sp_get_child_pos, "image, var", "",                       \
    "writes the image's offset from its parent into two TempMemory cells from var")                \
  X(0x03006a, "sp_swirl_blur", 8, cmd_sp_swirl_blur, "layer, source, x, y, w, h, angle, strength", \
    "", "swirls a source layer into a rectangle of the layer (angle, strength in 1/10000)")        \
  X(0x03006b, "sp_set_rotate_resolution", 2, cmd_sp_set_rotate_resolution, "layer, units", "",     \
    "units per turn of the layer's rotation (512 or 360)")                                         \
  X(0x03006c, "sp_wall_sprite_effect", 6, cmd_sp_wall_sprite_effect,                               \
    "layer, source, cx, cy, power, unused", "",                                                    \
    "warps a source layer into the layer around cx, cy like a springing wall; power in per mille " \
    "(1000 leaves it almost as it is)")
