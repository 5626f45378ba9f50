#include "Orv/core/widgets/widget_show.h"

#include <mutex>

#include "Orv/core/widgets/widget_controls.h"
#include "Orv/core/widgets/widget_record.h"
#include "Orv/core/window/app_messages.h"
#include "Orv/core/window/process.h"
#include "Orv/render/render_system.h"
#include "platform/window.h"

namespace {

// SDL's text input runs while the focus takes text, with the input method's box at the control.
void sync_text_input() {
  WidgetState& st = widget_state();
  bool want = false;
  platform::Rect rect;
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    Widget* w = widget_active(st);
    if (w && w->focus >= 0 && control_takes_text(w->controls[w->focus])) {
      const Control& c = w->controls[w->focus];
      int32_t cw = 0, ch = 0, ox = 0, oy = 0, dx = 0, dy = 0;
      widget_client_size(&cw, &ch);
      widget_origin(*w, cw, ch, &ox, &oy);
      widget_client_offset(*w, &dx, &dy);
      rect = platform::Rect{ox + dx + c.x, oy + dy + c.y, ox + dx + c.x + c.width,
                            oy + dy + c.y + c.height};
      want = true;
    }
  }
  if (!orv_process().window) return;
  if (want) {
    platform::text_input_start(rect);
  } else if (st.text_input_on) {
    platform::text_input_stop();
  }
  st.text_input_on = want;
}

void show_posted(void*) {
  widgets_show();
}

}  // namespace

void widgets_show() {
  sync_text_input();
  ProcessRecord& p = orv_process();
  // Only the software renderer presents through the window thread. On this thread the send
  // runs the window procedure at once.
  if (p.window && !(p.params.display_flags & kDisplayFlagDirect3D)) window_send(kWndPresent);
  // Counted under the lock, so that a waiter between its look and its sleep cannot miss it.
  WidgetState& st = widget_state();
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    ++st.repaints;
  }
  st.changed.notify_all();
}

void widgets_changed() {
  if (on_window_thread()) {
    widgets_show();
  } else {
    window_post(kWndCall, reinterpret_cast<uintptr_t>(&show_posted), 0);
  }
}

void widget_client_size(int32_t* width, int32_t* height) {
  *width = *height = 0;
  ProcessRecord& p = orv_process();
  if (p.window) platform::window_size(p.window, width, height);
}
