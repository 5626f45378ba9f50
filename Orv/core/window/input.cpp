/*
 * Keeps the input that the window thread reports, and turns it into the game's per-frame words.
 * Window-thread calls (input_key_event, vk_down_set, input_keys_release_all) write only
 * InputState's atomics. On the game thread, input_event_apply ORs posted events into the frame
 * words, and input_update samples the atomics once per frame. That sample scales the cursor to
 * virtual-screen pixels, derives push, on, pull and repeat from two successive key samples, builds
 * the joystick word and applies the cancel masks last.
 */
#include "Orv/core/window/input.h"

namespace {

// The virtual key sampled for each KeyBits bit; bit 31 has none.
constexpr uint8_t kKeyTable[31] = {0x1B, 0x20, 0x0D, 0x11, 0x10, 0x12, 0x09, 0x26, 0x28, 0x25, 0x27,
                                   0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7A,
                                   0x7B, 0x01, 0x02, 0x04, 0x59, 0x4E, 0x5A, 0x58, 0x43};

// Screen pixels to virtual-screen pixels, in single precision and truncated as the system does.
int32_t scale_axis(int32_t point, int32_t size, int32_t screen) {
  // A client with no size, such as a minimised one, yields -1, which mouse_axis stores as the
  // position with no movement.
  if (size <= 0) return -1;
  // Example: point 320 in a client 640 wide on a 1280-wide screen gives 320 / 640 * 1280 = 640;
  // fractions are truncated toward zero.
  return static_cast<int32_t>(static_cast<float>(point) / static_cast<float>(size) *
                              static_cast<float>(screen));
}

// A value far outside the screen becomes -1 and does not count as movement.
void mouse_axis(int32_t value, int32_t screen, int32_t* pos, int32_t* move) {
  // With screen 640, values from -640 to 639 are kept; 640 or -641 become -1.
  if (value >= screen || value < -screen) {
    *pos = -1;
    *move = 0;
    return;
  }
  *move = value == -1 ? 0 : value - *pos;
  *pos = value;
}

}  // namespace

// Linear search that returns the first matching bit. Bit 31 is never returned, and an unknown code
// gives 0, which leaves the key words unchanged.
uint32_t key_bit_for_vk(uint32_t vk) {
  for (int bit = 0; bit < 31; ++bit) {
    if (kKeyTable[bit] == vk) return 1u << bit;
  }
  return 0;
}

uint32_t mouse_press_event(uint8_t button, uint8_t clicks) {
  // Clicks 2, 4 and 6 are double clicks; clicks 1, 3 and 5 are plain presses.
  bool dbl = clicks >= 2 && clicks % 2 == 0;
  switch (button) {
    case 1:
      return dbl ? kInputDblLeft : kInputLeftDown;
    case 2:
      return dbl ? kInputDblMiddle : kInputMiddleDown;
    case 3:
      return dbl ? kInputDblRight : kInputRightDown;
    default:
      return 0;
  }
}

void vk_down_set(InputState& in, uint32_t vk, bool down) {
  // The bound keeps the index within the 8 words, since 255 / 32 = 7.
  if (vk == 0 || vk > 255) return;
  // Example: vk 65 sets bit 1 of word 2.
  const uint32_t bit = 1u << (vk % 32);
  if (down) {
    in.vk_down[vk / 32].fetch_or(bit);
  } else {
    in.vk_down[vk / 32].fetch_and(~bit);
  }
}

bool vk_is_down(const InputState& in, uint32_t vk) {
  if (vk == 0 || vk > 255) return false;
  return (in.vk_down[vk / 32].load() >> (vk % 32)) & 1u;
}

void input_key_event(InputState& in, uint32_t vk, bool down) {
  vk_down_set(in, vk, down);
  // The left-side code is the even one and the right side is that code plus one. Example:
  // releasing 0xA3 checks 0xA2 and 0xA3, and the result sets kPairKey[1] held or released in
  // vk_down, and its KeyBits bit below.
  if (vk >= 0xA0 && vk <= 0xA5) {
    const uint32_t left = vk & ~1u;
    down = vk_is_down(in, left) || vk_is_down(in, left + 1);
    constexpr uint32_t kPairKey[3] = {0x10, 0x11, 0x12};  // Shift, Ctrl, Alt
    vk = kPairKey[(vk - 0xA0) / 2];
    vk_down_set(in, vk, down);
  }
  const uint32_t bit = key_bit_for_vk(vk);
  if (down) {
    in.keys_down.fetch_or(bit);
  } else {
    in.keys_down.fetch_and(~bit);
  }
}

void input_keys_release_all(InputState& in) {
  in.keys_down = 0;
  for (std::atomic<uint32_t>& w : in.vk_down) w = 0;
}

// Restores every member to its initial value; -1 in fingers marks a free finger slot.
void InputState::reset() {
  keys_down = 0;
  for (std::atomic<uint32_t>& w : vk_down) w = 0;
  cursor_x = cursor_y = 0;
  client_origin_x = client_origin_y = 0;
  touch_flags = 0;
  touch_x = touch_y = 0;
  fingers[0] = fingers[1] = -1;
  cursor_outside = false;
  cursor_asked = 0;
  joy_now = joy_prev = joy_push = joy_on = joy_pull = joy_ex = 0;
  key_now = key_prev = push = on = pull = 0;
  event_word = repeat = repeat_keys = repeat_start = 0;
  mouse_x = mouse_y = move_x = move_y = 0;
  wheel = 0;
  button_mode = 0;
  key_cancel = event_cancel = 0;
  touch_mode = 0;
  touch_handling = 0;
  for (int32_t& g : gesture) g = 0;
  for (int32_t& g : gesture_slots) g = 0;
}

uint32_t joystick_word(int32_t axis_x, int32_t axis_y, uint32_t buttons) {
  // Buttons 1-12 land in bits 4-15 and the four direction bits fill bits 0-3, with a dead zone of
  // ±800. Example: axis_x -900 with button 1 gives 0x10 | 0x4 = 0x14.
  uint32_t word = (buttons & 0xFFFu) << 4;
  if (axis_x < -800) word |= 0x4;
  if (axis_x > 800) word |= 0x8;
  if (axis_y < -800) word |= 0x1;
  if (axis_y > 800) word |= 0x2;
  return word;
}

// Bounds are inclusive, so a client 640 wide accepts 641 columns. In full screen the cursor is
// taken relative to the outer window and tested against the client rectangle.
bool cursor_in_client(const InputState& in, const InputFrame& f) {
  int32_t x = in.cursor_x.load(std::memory_order_relaxed);
  int32_t y = in.cursor_y.load(std::memory_order_relaxed);
  if (f.full_screen) {
    x -= f.window_x;
    y -= f.window_y;
    return x >= f.rect_left && x <= f.rect_left + f.rect_width && y >= f.rect_top &&
           y <= f.rect_top + f.rect_height;
  }
  int32_t ox = in.client_origin_x.load(std::memory_order_relaxed);
  int32_t oy = in.client_origin_y.load(std::memory_order_relaxed);
  return x >= ox && x <= ox + f.client_width && y >= oy && y <= oy + f.client_height;
}

// The masks stay stored, so input_update reapplies them after every sample.
void input_apply_cancel(InputState& in) {
  in.push &= ~in.key_cancel;
  in.on &= ~in.key_cancel;
  in.pull &= ~in.key_cancel;
  in.repeat &= ~in.key_cancel;
  in.event_word &= ~in.event_cancel;
  if (in.event_cancel & kEventWheel) in.wheel = 0;
}

// The mouse, the wheel and the event word are left as they are.
void input_clear(InputState& in) {
  in.push = in.on = in.pull = in.repeat = 0;
  in.joy_push = in.joy_on = in.joy_pull = in.joy_ex = 0;
}

namespace {

void key_sample(InputState& in, const InputFrame& f) {
  // kTouchRightPress is taken once and then cleared with fetch_and, so flags the window sets
  // meanwhile survive and Esc is pushed for one frame only.
  uint32_t raw = in.keys_down.load(std::memory_order_relaxed);
  uint32_t touch = in.touch_flags.load(std::memory_order_relaxed);
  if (touch & kTouchFirstDown) raw |= kKeyTouch;
  if (touch & kTouchRightPress) {
    raw |= kKeyEsc;
    in.touch_flags.fetch_and(~kTouchRightPress, std::memory_order_relaxed);
  }
  // Presses the window reported since the last frame, so a click shorter than a frame counts.
  raw |= in.push & kKeyMouseButtons;

  // Example: previous 0b011 and raw 0b110 give push 0b100, on 0b010 and pull 0b001.
  uint32_t previous = in.key_now;
  in.key_prev = previous;
  in.key_now = raw;
  in.pull = previous & ~raw;
  in.on = raw & previous;
  in.push = raw & ~previous;
  in.repeat = 0;

  // A push restarts the timer with the keys just pushed. Once none of those keys is held,
  // repeating stops. After more than 500 ms of frame time, for example a push at 1000 still held
  // at 1501, every repeat key is reported each frame. The unsigned difference survives the clock
  // wrapping.
  if (in.push != 0) {
    in.repeat_keys = in.push;
    in.repeat_start = f.frame_time;
  } else if ((in.on & in.repeat_keys) == 0) {
    in.repeat_keys = 0;
  } else if (f.frame_time - in.repeat_start > 500u) {
    in.repeat = in.repeat_keys;
  }

  // Outside the client area only the pushes that kKeyOutsideMask lets through remain, and the
  // wheel is dropped.
  if (!cursor_in_client(in, f)) {
    in.push &= kKeyOutsideMask;
    in.wheel = 0;
  }
}

void joystick_poll(InputState& in, const InputFrame& f) {
  if (!f.has_joystick) {
    // No pad (any more): its release was reported in the frame it went; nothing stays.
    in.joy_now = in.joy_prev = in.joy_push = in.joy_on = in.joy_pull = 0;
    return;
  }
  // Edges are derived as for the keys; joy_ex is not touched here.
  uint32_t word = joystick_word(f.joy_axis_x, f.joy_axis_y, f.joy_buttons);
  uint32_t previous = in.joy_now;
  in.joy_prev = previous;
  in.joy_now = word;
  in.joy_on = word & previous;
  in.joy_pull = previous & ~word;
  in.joy_push = word & ~previous;
}

}  // namespace

void input_update(InputState& in, const InputFrame& f) {
  // key_now is kept, so a key held through the inactive spell reads as held, not pushed, once the
  // window is active again.
  if (f.inactive) {
    in.joy_now = in.joy_prev = in.joy_push = in.joy_on = in.joy_pull = 0;
    in.mouse_x = in.mouse_y = -1;
    in.move_x = in.move_y = 0;
    in.wheel = 0;
    in.push = in.on = in.pull = in.repeat = 0;
    return;
  }
  // The cursor is made relative to the client origin, and in full screen also to the client
  // rectangle, before scaling.
  int32_t px = in.cursor_x.load(std::memory_order_relaxed) -
               in.client_origin_x.load(std::memory_order_relaxed);
  int32_t py = in.cursor_y.load(std::memory_order_relaxed) -
               in.client_origin_y.load(std::memory_order_relaxed);
  int32_t x, y;
  if (f.full_screen) {
    x = scale_axis(px - f.rect_left, f.rect_width, f.screen_width);
    y = scale_axis(py - f.rect_top, f.rect_height, f.screen_height);
  } else {
    x = scale_axis(px, f.client_width, f.screen_width);
    y = scale_axis(py, f.client_height, f.screen_height);
  }
  mouse_axis(x, f.screen_width, &in.mouse_x, &in.move_x);
  mouse_axis(y, f.screen_height, &in.mouse_y, &in.move_y);

  // Cancel comes last, so its masks override both the key and the joystick samples.
  key_sample(in, f);
  joystick_poll(in, f);
  input_apply_cancel(in);
}

// The wheel takes the sign-extended low 16 bits, so 0xFFFF gives -1; the last wheel event of a
// frame replaces earlier ones. Button-down event values equal the KeyBits mouse bits and are ORed
// into push as they stand.
void input_event_apply(InputState& in, uint32_t event, intptr_t lparam) {
  switch (event) {
    case kInputDblLeft:
    case kInputDblRight:
    case kInputDblMiddle:
    case kInputToggleMode:
      in.event_word |= event;
      break;
    case kInputWheel:
      in.wheel = static_cast<int16_t>(lparam & 0xFFFF);
      break;
    case kInputTouchPush:
      in.push |= kKeyTouch;
      break;
    case kInputRightPush:
      in.push |= kKeyMouseR;
      break;
    case kInputLeftDown:
    case kInputRightDown:
    case kInputMiddleDown:
      in.push |= event;
      break;
    default:
      break;
  }
}
