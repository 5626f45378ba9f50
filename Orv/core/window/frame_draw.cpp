#include "Orv/core/window/frame_draw.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "Orv/core/widgets/widgets.h"
#include "Orv/core/window/app_messages.h"
#include "Orv/core/window/process.h"
#include "Orv/core/window/window_geometry.h"
#include "Orv/render/font/fonts.h"
#include "Orv/render/render_system.h"
#include "platform/console.h"
#include "platform/sleep.h"
#include "platform/system_query.h"
#include "platform/test_seams.h"
#include "platform/window.h"

namespace {

void request_present() {
  PresentBuffer& present = orv_present();
  if (present.pending.exchange(true)) return;
  if (!window_post(kWndPresent)) present.pending = false;
}

void trace_line(const PresentBuffer& present, const char* what) {
  if (!platform::test_switch_on("VELMORA_STARTUP_TRACE")) return;
  char line[96];
  std::snprintf(line, sizeof line, "startup: %s shown after %.1f ms", what,
                static_cast<double>(platform::counter_ns() - present.started_ns) / 1e6);
  platform::stderr_line(line);
}

// drawn: the frame shown is one the game drew (not the clear colour alone).
void trace_first_frame(PresentBuffer& present, bool drawn) {
  if (!present.first_shown) {
    present.first_shown = true;
    trace_line(present, "first frame");
  }
  if (!drawn || present.first_drawn_shown) return;
  present.first_drawn_shown = true;
  fonts_look_up_faces_soon();  // kept off the path to the first drawn frame, as the pads are:
  window_post(kWndPadsStart);
  trace_line(present, "first drawn frame");
}

// The game thread's filled store, frame `serial` that changed `changed` (null: all of it),
// becomes the ready one (its frame is complete).
void hand_over_filling(PresentBuffer& present, uint64_t serial, const OrvRect* changed,
                       int32_t changed_count) {
  std::lock_guard<std::mutex> lock(present.mutex);
  present.changes.add(serial, changed, changed_count);
  std::swap(present.filling, present.ready);
  present.fresh = present.any = true;
  present.width = present.ready.width;
  present.height = present.ready.height;
}

}  // namespace

void PresentBuffer::reset() {
  pending = false;
  std::lock_guard<std::mutex> lock(mutex);
  ready = PresentFrame{};
  filling = PresentFrame{};
  shown = PresentFrame{};
  fresh = any = false;
  width = height = 0;
  changes.reset();
  window_serial = 0;
  started_ns = platform::counter_ns();
  first_shown = first_drawn_shown = false;
  gl_first_posted = false;
}

void frame_shown_by_renderer() {
  trace_first_frame(orv_present(), true);
}

void frame_draw() {
  ProcessRecord& p = orv_process();
  // The renderer presents through frame_present_pixels. A frame it could not draw (no render
  // list yet, the lock held elsewhere) keeps the last one; before the first, the window shows
  // the clear colour.
  if (render_frame_draw()) {
    if (p.params.display_flags & kDisplayFlagDirect3D) {
      // The GL renderer swaps its own buffers: the window thread hears of its first frame
      // (for the work that waits for it), and a dumped frame is read back from its game target.
      PresentBuffer& present = orv_present();
      if (!present.gl_first_posted.exchange(true)) window_post(kWndGlFrameShown);
      if (platform::frame_dump_wanted(p.frame_time)) {
        BackBufferView v = render_back_buffer();
        platform::frame_dump_offer(p.frame_time, v.pixels, v.width, v.height);  // a test seam
      }
    }
    return;
  }
  PresentBuffer& present = orv_present();
  bool any;
  {
    std::lock_guard<std::mutex> lock(present.mutex);
    any = present.any;
  }
  if (!any) request_present();
}

bool frame_present_pixels(const uint32_t* pixels, int32_t width, int32_t height,
                          const OrvRect* changed, int32_t changed_count) {
  PresentBuffer& present = orv_present();
  if (!pixels || width <= 0 || height <= 0) return false;
  const uint64_t serial = present.changes.newest() + 1;
  PresentFrame& f = present.filling;
  // Nothing changed: the window has this frame already, or has it coming.
  if (changed && changed_count <= 0 && serial > 1 && present.width == width &&
      present.height == height) {
    platform::frame_dump_offer(orv_process().frame_time, pixels, width, height);  // a test seam
    return true;
  }
  // The copy goes into the game thread's own store, outside the mutex: all of the frame, or
  // what changed since the frame the store holds.
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (f.capacity < count) {
    f.pixels.reset();
    f.serial = 0;
    const size_t bytes = count * sizeof(uint32_t);
    f.pixels = std::unique_ptr<uint32_t[], FrameStoreFree>(
        static_cast<uint32_t*>(platform::frame_memory_alloc(bytes)), FrameStoreFree{bytes});
    f.capacity = f.pixels ? count : 0;
    if (!f.pixels) return false;
  }
  std::vector<OrvRect>& rects = present.filling_changed;
  rects.clear();
  // A store whose frame was one colour holds no pixels of it: it takes the frame whole.
  const bool in_part = changed && !f.one_colour && f.width == width && f.height == height &&
                       present.changes.since(f.serial, serial - 1, &rects);
  if (in_part) {
    rects.insert(rects.end(), changed, changed + changed_count);
    for (const OrvRect& r : rects) {
      const size_t row_bytes = static_cast<size_t>(r.right - r.left) * sizeof(uint32_t);
      for (int32_t y = r.top; y < r.bottom; ++y) {
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(width) + r.left;
        std::memcpy(f.pixels.get() + at, pixels + at, row_bytes);
      }
    }
  } else {
    std::memcpy(f.pixels.get(), pixels, count * sizeof(uint32_t));
  }
  f.width = width;
  f.height = height;
  f.serial = serial;
  f.one_colour = false;
  hand_over_filling(present, serial, changed, changed_count);
  platform::frame_dump_offer(orv_process().frame_time, pixels, width, height);  // a test seam
  request_present();
  return true;
}

bool frame_present_colour(uint32_t argb, int32_t width, int32_t height, bool changed) {
  PresentBuffer& present = orv_present();
  if (width <= 0 || height <= 0) return false;
  const uint32_t frame_time = orv_process().frame_time;
  if (platform::frame_dump_wanted(frame_time)) {  // a test seam: it takes pixels
    const std::vector<uint32_t> frame(static_cast<size_t>(width) * static_cast<size_t>(height),
                                      argb);
    platform::frame_dump_offer(frame_time, frame.data(), width, height);
  }
  const uint64_t serial = present.changes.newest() + 1;
  // The same frame again: the window has it already, or has it coming.
  if (!changed && serial > 1 && present.width == width && present.height == height) return true;
  PresentFrame& f = present.filling;
  f.width = width;
  f.height = height;
  f.serial = serial;
  f.one_colour = true;
  f.colour = argb;
  hand_over_filling(present, serial, nullptr, 0);
  request_present();
  return true;
}

void frame_present_whole() {
  orv_present().window_serial = 0;
  frame_present_on_window();
}

void frame_present_on_window() {
  ProcessRecord& p = orv_process();
  PresentBuffer& present = orv_present();
  present.pending = false;
  if (!p.window) return;
  std::vector<OrvRect>& changed = present.window_changed;
  changed.clear();
  bool in_part = false;
  {
    std::lock_guard<std::mutex> lock(present.mutex);
    if (present.fresh) {
      std::swap(present.ready, present.shown);
      present.fresh = false;
    }
    // What changed since the frame the window's pixels hold.
    in_part = present.shown.serial == present.window_serial ||
              present.changes.since(present.window_serial, present.shown.serial, &changed);
  }
  const PresentFrame& f = present.shown;
  // The library's edit boxes and dialogs lie over the frame.
  std::vector<platform::Overlay> overlays;
  std::vector<std::shared_ptr<const std::vector<uint32_t>>> keep;
  int32_t client_w = 0, client_h = 0;
  platform::window_size(p.window, &client_w, &client_h);
  widgets_overlays(client_w, client_h, &overlays, &keep);
  if (f.width == 0 && overlays.empty()) {
    if (platform::window_present_fill(p.window, p.clear_colour)) trace_first_frame(present, false);
    return;
  }
  const OrvRect& r = orv_geometry().client_rect;
  const uint32_t clear = p.clear_colour;
  std::vector<platform::Rect>& rects = present.window_rects;
  rects.clear();
  for (const OrvRect& c : changed)
    rects.push_back(platform::Rect{c.left, c.top, c.right, c.bottom});
  const platform::Rect none{};  // a list of none, which null (all of it) is not
  const platform::Rect* areas = rects.empty() ? &none : rects.data();
  // No frame yet (the clear colour) and a frame of one colour go as one pixel, which is a fill
  // of the whole picture.
  const bool one = !f.width || f.one_colour;
  const uint32_t* pixels = !f.width ? &clear : f.one_colour ? &f.colour : f.pixels.get();
  const bool ok = platform::window_present_argb(
      p.window, pixels, one ? 1 : f.width, one ? 1 : f.height,
      platform::Rect{r.left, r.top, r.right, r.bottom}, present.smooth, overlays.data(),
      static_cast<int>(overlays.size()), in_part && !one ? areas : nullptr,
      static_cast<int>(rects.size()));
  present.window_serial = ok && f.width ? f.serial : 0;
  if (ok && f.width) trace_first_frame(present, true);
}
