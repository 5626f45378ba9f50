/*
 * Forwards the tools' window calls to the view held in an atomic pointer that starts at the
 * library's panels; a null view or a null entry is skipped.
 */
#include "Orv/debug/debug_dialog.h"

#include <atomic>

#include "Orv/debug/debug_panels.h"

namespace {

// The library's own windows until another view (a test's) is set.
std::atomic<const DebugDialogView*> g_view{&kDebugPanelsView};

}  // namespace

void debug_dialog_view_set(const DebugDialogView* view) {
  g_view = view;
}

bool debug_dialog_shown() {
  return g_view.load() != nullptr;
}

void debug_dialog_open(int32_t dialog) {
  // Loaded once, so the pointer that is checked is the one called, even if the view is swapped
  // meanwhile.
  const DebugDialogView* v = g_view;
  if (v && v->open) v->open(dialog);
}

void debug_dialog_show(int32_t dialog, const DebugDialogField* fields, int32_t count) {
  const DebugDialogView* v = g_view;
  if (v && v->show) v->show(dialog, fields, count);
}

void debug_dialog_close(int32_t dialog) {
  const DebugDialogView* v = g_view;
  if (v && v->close) v->close(dialog);
}
