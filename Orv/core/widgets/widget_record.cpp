#include "Orv/core/widgets/widget_record.h"

#include <algorithm>

WidgetState& widget_state() {
  // Never taken apart, as the library's record (core_record.cpp): a thread may wait on it still
  // when the process ends.
  static WidgetState& state = *new WidgetState;
  return state;
}

int32_t caption_height(const Widget& w) {
  return w.kind == 1 ? w.font_size + 8 : 0;
}

void widget_origin(const Widget& w, int32_t client_width, int32_t client_height, int32_t* x,
                   int32_t* y) {
  if (w.kind != 1) {
    *x = w.x;
    *y = w.y;
    return;
  }
  const int32_t outer_w = w.width + 2 * kFrame;
  const int32_t outer_h = w.height + 2 * kFrame + caption_height(w);
  // Halves rounded toward zero, as the system centres a dialog over its owner.
  *x = (client_width - outer_w) / 2;
  *y = (client_height - outer_h) / 2;
}

void widget_client_offset(const Widget& w, int32_t* dx, int32_t* dy) {
  *dx = w.kind == 1 ? kFrame : 0;
  *dy = w.kind == 1 ? kFrame + caption_height(w) : 0;
}

int32_t combo_list_rows(const Widget& w, const Control& c) {
  const int32_t most = std::max(1, (c.height - combo_field_height(w) - 4) / line_height(w));
  return std::clamp(static_cast<int32_t>(c.items.size()), 1, most);
}

int32_t combo_list_height(const Widget& w, const Control& c) {
  return combo_list_rows(w, c) * line_height(w) + 4;
}

void combo_thumb(const Widget& w, const Control& c, int32_t* top, int32_t* height) {
  const int32_t n = std::max<int32_t>(1, static_cast<int32_t>(c.items.size()));
  const int32_t rows = combo_list_rows(w, c), track = combo_list_height(w, c) - 2;
  *height = std::clamp(track * rows / n, 6, track);
  *top = 1 + (track - *height) * c.top / std::max(1, n - rows);
}
