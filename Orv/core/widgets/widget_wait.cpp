// OrvWidgetWait, the wait for a widget's next notification (its manual is widgets.h). A dialog
// waited for must stay seen while its wait holds the frames up: where the renderer shows its own
// frames (GL), through the renderer table's overlay entries (Orv/render/renderer.h); with the
// software renderer the window thread lays the widgets over its last frame by itself.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

#include "Orv/core/render_lock.h"
#include "Orv/core/widgets/widget_controls.h"
#include "Orv/core/widgets/widget_record.h"
#include "Orv/core/window/process.h"
#include "Orv/render/render_state.h"
#include "Orv/render/render_system.h"
#include "orv/orv.h"
#include "platform/clock.h"

namespace {

// Shows the last frame again with the widgets over it, where the renderer shows its own frames
// and this thread draws them; false when it did not.
bool show_over_last_frame() {
  const Renderer* r = render_renderer();
  return r && r->show_overlays_now && r->show_overlays_now();
}

}  // namespace

extern "C" {

uint32_t OrvWidgetWait(OrvHandle id, int32_t timeout_ms) {
  // A dialog waited for on the thread that shows GL frames holds them up: it shows itself.
  // Waited for on another thread that holds the render lock, it keeps the frame draw from
  // taking the lock: the draw is told to show the last frame with the dialog meanwhile.
  std::atomic<int32_t>& waits_locked = orv_render().dialog_waits_locked;
  WidgetState& st = widget_state();
  // The showings counted before a show draws: a change made while it draws (a key taken on the
  // window thread meanwhile) is then one more, and is shown again rather than lost.
  uint64_t shown = 0;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    shown = st.repaints;
  }
  const bool shows_itself = timeout_ms != 0 && show_over_last_frame();
  const bool counted = timeout_ms != 0 && !shows_itself && render_lock_held_here();
  if (counted) ++waits_locked;
  struct Uncount {
    std::atomic<int32_t>* count;
    ~Uncount() {
      if (count) --*count;
    }
  } uncount{counted ? &waits_locked : nullptr};
  std::unique_lock<std::mutex> lock(st.mutex);
  // Nobody can answer once the program ends or its window thread is gone (its queue closed).
  const auto unanswerable = [] {
    ProcessRecord& p = orv_process();
    return p.end_requested.load() || p.window_queue.closed();
  };
  auto ready = [&] {
    Widget* w = widget_find(id);
    return !w || !w->notes.empty() || unanswerable();
  };
  if (shows_itself) {
    // Each change of the pictures (a caret moved, a composition typed) is shown at once, not
    // only when the dialog's loop waits again.
    const uint32_t start = platform::time_ms();
    for (;;) {
      const auto woken = [&] { return ready() || st.repaints != shown; };
      if (timeout_ms < 0) {
        st.changed.wait(lock, woken);
      } else {
        const uint32_t spent = platform::time_ms() - start;
        if (spent >= static_cast<uint32_t>(timeout_ms)) break;
        const auto left = std::chrono::milliseconds(static_cast<uint32_t>(timeout_ms) - spent);
        if (!st.changed.wait_for(lock, left, woken)) break;
      }
      if (ready()) break;
      shown = st.repaints;
      lock.unlock();
      show_over_last_frame();
      lock.lock();
    }
  } else if (timeout_ms < 0) {
    st.changed.wait(lock, ready);
  } else if (timeout_ms > 0) {
    st.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
  }
  Widget* w = widget_find(id);
  if (w && !w->notes.empty()) {
    const uint32_t n = w->notes.front();
    w->notes.pop_front();
    return n;
  }
  // A program that is ending or has no window thread, or a widget that went, cancels: a dialog
  // never holds its thread.
  if (!w || unanswerable()) return kNoteClicked << 16 | kIdCancel;
  return 0;
}

}  // extern "C"
