/*
 * Holds the graphics commands' signature rows in one static array, grouped by the headings in it,
 * and hands them out through graphics_signatures. Each row gives the command name, the argument
 * names in call order separated by commas, and the result text, which is empty when the result
 * register is left alone. A name lookup walks this array after the engine table and before the
 * text and UI ones, so a name that is also in the engine table is answered from there. The check
 * counts the argument names, so sp_boxfill's seven names must match its list's count.
 */
#include "cmdref/signatures.h"

namespace cmdref {

namespace {

// clang-format off
const Signature kSignatures[] = {
    // layer attributes and questions
    {"sp_set_pos", "layer, x code", ""},
    {"sp_set_alpha", "image, alpha", ""},
    {"set_priority", "steps", ""},
    {"get_filename", "image, slot", "file reference or -1"},
    {"sp_set_center", "image, cx, cy", ""},
    {"set_filter", "layer, filter", ""},
    {"sp_set_pos_ex", "layer, x, y, z", ""},
    {"sp_set_rect_pos", "layer, column, row", ""},
    {"sp_set_render_mode", "layer, mode", ""},
    {"sp_set_scale", "image, percent", ""},
    {"sp_set_rotate", "image, x, y, z", ""},
    {"sp_get_color", "image", "0xRRGGBB or -1"},
    {"sp_set_rect", "layer, left, top, right, bottom", ""},
    {"sp_set_pos_move", "image, dx, dy, dz", ""},
    {"sp_get_alpha", "image", "alpha or -1"},
    {"sp_get_rotate", "image, axis", "degrees or -1"},
    {"sp_get_pos", "image, var x, var y, var z", ""},
    {"sp_get_width", "image", "pixels or -1"},
    {"sp_get_height", "image", "pixels or -1"},
    {"sp_set_user_value", "layer, value", ""},
    {"sp_get_user_value", "layer", "value"},
    {"sp_get_scale", "image", "percent or -1"},
    {"sp_set_color", "image, colour", ""},
    {"sp_set_shake", "layer, mode, amplitude, ms", ""},
    {"sp_lock", "layer", ""},
    {"sp_unlock", "layer", ""},
    {"is_sp", "layer or image", "1 or 0"},
    {"sp_set_child", "parent, child, x, y, entry", ""},
    {"set_aspect_position_type", "image, type", ""},
    {"get_priority", "", "priority base"},
    {"sp_set_child_pos", "image, x, y", ""},
    // image operations
    {"sp_mix_file_to_sprite", "layer, x, y, w, h, file, src x, src y, slot", ""},
    {"sp_bitblt", "layer, x, y, w, h, source, src x, src y, slot", ""},
    {"sp_set_mask", "layer, x, y, w, h, mask file, mask x, mask y, slot", ""},
    {"sp_bitblt_file", "layer, x, y, w, h, file, src x, src y, slot", ""},
    {"sp_boxblur", "layer, source, x radius, y radius, passes, slot", ""},
    {"sp_channel_copy", "layer, x, y, w, h, channel, source, src x, src y, source channel, slot", ""},
    {"sp_delete_no_alpha", "layer, x, y, w, h, slot", ""},
    {"sp_delete_no_alpha255", "layer, x, y, w, h, slot", ""},
    {"sp_gaussianblur", "layer, source, level, slot", ""},
    {"sp_alpha_copy", "layer, source, level, slot", ""},
    {"sp_motionblur", "layer, source, length, angle, density, slot", ""},
    {"sp_mix_file_to_sprite_ex", "layer, x, y, w, h, file, src x, src y, slot", ""},
    {"sp_set_mask2", "layer, x, y, w, h, mask file, mask x, mask y, slot", ""},
    {"sp_set_mask_ex", "layer, x, y, w, h, mask layer, mask x, mask y, flags, slot", ""},
    {"sp_boxfill", "layer, x, y, w, h, argb, slot", ""},
    {"sp_circle_fill", "layer, cx, cy, radius, argb, slot", ""},
    {"sp_waveform_warp", "layer, source, time, amplitude, wavelength, speed, angle, type, slot", ""},
    {"sp_channel_copy_ex", "layer, x, y, w, h, channel, source, src x, src y, source channel, combine, slot", ""},
    {"sp_cleaning_alpha_rgb", "layer, threshold, slot", ""},
    {"sp_render_list_clear", "layer", ""},
    {"sp_render_list_add", "layer, source, slot", ""},
    {"sp_render_list_draw", "layer, slot", ""},
    {"sp_create_ex", "layer, file, x, y, w, h", ""},
    {"stretch_image", "layer, source, mode", ""},
    // layer transitions
    {"sp_cls_transition", "layer, type, ms", ""},
    {"sp_set_transition", "file, layer, type, ms", ""},
    {"sp_copy_image", "layer", ""},
    {"sp_transition", "layer, type, ms", ""},
    // pixels
    {"sp_get_pixel", "layer, x, y", "ARGB"},
    {"sp_set_pixel", "layer, x, y, argb", ""},
    {"sp_peek8", "layer, buffer, offset", "byte"},
    {"sp_peek32", "layer, buffer, offset", "word"},
    {"sp_poke8", "layer, buffer, offset, value", ""},
    {"sp_poke32", "layer, buffer, offset, value", ""},
    {"sp_memcpy", "layer, buffer, offset, source, source buffer, source offset, bytes", ""},
    {"sp_lock_pixels", "layer, var buffer, var width", ""},
    {"sp_unlock_pixels", "layer", ""},
    {"sp_memcpy_channel", "layer, buffer, offset, source, source buffer, source offset, pixels", ""},
    {"sp_update_argb", "layer, x, y, w, h, argb", ""},
    // effects and questions
    {"sp_text_get_size", "text", "height x 65536 + width"},
    {"sp_get_show", "layer", "1 or 0"},
    {"sp_get_rect", "image, var", ""},
    {"sp_set_address_uv", "layer, mode", ""},
    {"sp_set_rotate_3d", "layer, a, b", ""},
    {"sp_set_scale_xy", "layer, x percent, y percent", ""},
    {"sp_get_scale_x", "image", "percent or -1"},
    {"sp_get_scale_y", "image", "percent or -1"},
    {"sp_set_perspective", "layer, flag", ""},
    {"sp_stretchblt", "layer, x, y, w, h, source, src x, src y, src w, src h, extra, slot", ""},
    {"sp_apply_alpha_mask", "layer, x, y, w, h, mask, mask x, mask y, x divisor, y divisor", ""},
    {"sp_displacement_map", "layer, x, y, w, h, map, map x, map y, map x divisor, map y divisor, source, src x, src y, x amplitude, y amplitude", ""},
    {"sp_get_child_pos", "image, var", ""},
    {"sp_swirl_blur", "layer, source, x, y, w, h, angle, strength", ""},
    {"sp_set_rotate_resolution", "layer, units", ""},
    {"sp_wall_sprite_effect", "layer, source, cx, cy, power, d", ""},
    // image files, text, shader effects
    {"save_jpeg", "layer, path", ""},
    {"save_png", "layer, path", ""},
    {"load_file_texture", "layer, path", "1 or 0"},
    {"save_png24", "layer, path", ""},
    {"sp_text", "layer or image, text, x, y, z", ""},
    {"draw_text", "layer, text, x, y, unused", ""},
    {"fx_effect_cls", "layer", ""},
    {"fx_raster_stop", "layer, ms", ""},
    {"fx_effect_wait", "layer", ""},
    {"fx_raster_start", "layer, a, b, ms", ""},
    {"fx_effect_radial_blur", "layer, a, b, c", ""},
};
// clang-format on

}  // namespace

// Returns a span over the whole array. Its length is the row count, taken from the array's bound,
// so adding or removing a row needs no other change here. The array has static storage, so the
// span, and any row pointer a lookup returns from it, stays valid for the rest of the run.
std::span<const Signature> graphics_signatures() {
  // Results are plain text and may pack numbers or name a failure value. sp_text_get_size packs
  // two numbers: a text 120 pixels wide and 24 high reads 24 x 65536 + 120 = 1572984. Many getters
  // name -1 beside their normal value. Argument names keep their words as written, so sp_get_pos's
  // "var x, var y, var z" counts as three names.
  return kSignatures;
}

}  // namespace cmdref
