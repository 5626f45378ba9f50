/*
 * Keeps the cursor's show count and auto-hide timer as plain state, and decodes cursor images.
 * Show clamps the count into 0..1, and hide drops it to -1 unless the cursor is kept visible. A
 * mouse move shows the cursor and restarts the timer; a tick after the period hides it inside the
 * client area. The decoder checks the TGA header, then copies the rows into top-down pixels.
 */
#include "Orv/core/window/cursor.h"

#include "shared/byte_codec.h"

void cursor_count_show(CursorState& c) {
  // For example, a count of -1 becomes 0 and a count of 3 becomes 1.
  if (c.show_count < 0) c.show_count = 0;
  if (c.show_count > 1) c.show_count = 1;
}

void cursor_count_hide(CursorState& c) {
  if (c.keep_visible) return;
  if (c.show_count >= 0) c.show_count = -1;
}

void cursor_on_mouse_move(CursorState& c, uint32_t now, bool movie_playing) {
  if (movie_playing) {
    cursor_count_hide(c);
    return;
  }
  cursor_count_show(c);
  // Restarts with the stored period, so a period of 0 leaves the timer off.
  cursor_set_auto_hide(c, c.auto_hide_ms, now);
}

void cursor_set_auto_hide(CursorState& c, uint32_t ms, uint32_t now) {
  c.auto_hide_ms = ms;
  c.timer_on = ms != 0;
  c.timer_start = now;
}

bool cursor_on_tick(CursorState& c, uint32_t now, bool in_client) {
  // Unsigned subtraction survives clock wrap: a start of 0xFFFFFF00 and a now of 0x100 give 0x200
  // elapsed.
  if (!c.timer_on || now - c.timer_start < c.auto_hide_ms) return false;
  // The Windows timer keeps firing; restarting the period keeps that rhythm.
  c.timer_start = now;
  if (in_client) cursor_count_hide(c);
  return true;
}

bool cursor_tga_decode(const uint8_t* data, size_t size, CursorImage* out, std::string* why) {
  auto fail = [&](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  constexpr size_t kHeader = 18;
  codec::ByteReader r(data, size);
  const uint8_t id_length = r.u8();
  const uint8_t colour_map_type = r.u8();
  const uint8_t image_type = r.u8();
  // Jumps past the colour map and origin fields to the width at offset 12.
  r.seek(12);
  const int32_t width = r.u16();
  const int32_t height = r.u16();
  const uint8_t bits = r.u8();
  const uint8_t descriptor = r.u8();
  // The reader fails once any read runs past size.
  if (r.failed()) return fail("shorter than a TGA header");
  if (colour_map_type != 0 || image_type != 2) {
    return fail("not an uncompressed true-colour TGA");
  }
  if (bits != 32) return fail("not 32 bits per pixel");
  if (width == 0 || height == 0) return fail("empty image");
  size_t offset = kHeader + id_length;
  size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // Written as a subtraction so that offset plus need cannot overflow.
  if (size < offset || size - offset < need) return fail("pixels run past the end of the file");
  out->width = width;
  out->height = height;
  out->pixels.assign(static_cast<size_t>(width) * height, 0);
  const uint8_t* src = data + offset;
  // Rows are stored from the bottom up, or from the top down when bit 5 of the descriptor says
  // so; bytes blue, green, red, alpha.
  const bool top_down = descriptor & 0x20;
  for (int32_t row = 0; row < height; ++row) {
    // Bottom-up storage puts output row 0 in stored row height - 1.
    const uint8_t* line = src + static_cast<size_t>(top_down ? row : height - 1 - row) * width * 4;
    uint32_t* dst = out->pixels.data() + static_cast<size_t>(row) * width;
    for (int32_t x = 0; x < width; ++x) {
      dst[x] = codec::load_u32(line + x * 4);
    }
  }
  return true;
}
