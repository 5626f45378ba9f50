/*
 * Holds the process-wide switches and the reset of the process record, and routes messages between
 * threads. window_send calls the window procedure in place when already on the window thread, and
 * otherwise goes through the window queue. window_post only queues. game_post_pumping retries a
 * post to the game queue until it is taken or time runs out. process_box shows a message box that
 * is always topmost.
 */
#include "Orv/core/window/process.h"

#include "Orv/core/window/app_messages.h"
#include "platform/clock.h"
#include "platform/message_box.h"

ProcessSwitches& process_switches() {
  static ProcessSwitches switches;
  return switches;
}

void ProcessRecord::reset() {
  params = StartParams{};
  window = nullptr;
  gl_context = nullptr;
  window_handle = 0;
  running = active = inactive = is_movie = system_end = end_requested = end_pending = false;
  display_lost = false;
  end_requests = 0;
  end_requests_looked_ns = 0;
  measured_fps = 0;
  clear_colour = 0xFF000000u;
  module_folder.clear();
  game_started.reset();
  work_started.reset();
  game_finished.reset();
  work_finished.reset();
  events_taken.reset();
  tasks_begun = 0;
  window_thread_id = game_thread_id = work_thread_id = std::thread::id{};
  for (platform::MessageQueue* q : {&window_queue, &game_queue, &work_queue}) {
    q->close();
    q->reopen();
  }
  pacer = FramePacer{};
  pacing_clock = fps_frames = fps_second_frames = fps_second_start = frames_drawn = 0;
  input.reset();
  cursor = CursorState{};
  joystick = nullptr;
  joystick_rescan = false;
  frame_time = 0;
}

bool on_window_thread() {
  return std::this_thread::get_id() == orv_process().window_thread_id.load();
}

intptr_t window_send(uint32_t id, uintptr_t wparam, intptr_t lparam) {
  ProcessRecord& p = orv_process();
  platform::Message m{id, wparam, lparam};
  // Sending from the window thread runs the procedure directly instead of using the queue that
  // this thread serves; with no procedure set, the result is 0.
  if (on_window_thread()) return p.window_procedure ? p.window_procedure(m) : 0;
  return p.window_queue.send(m);
}

bool window_post(uint32_t id, uintptr_t wparam, intptr_t lparam) {
  return orv_process().window_queue.post({id, wparam, lparam});
}

// Each failed try makes the window thread serve one of its own messages; other threads sleep 1 ms
// instead. A timeout of 0 allows a single attempt. The unsigned difference tolerates the clock
// wrapping.
bool game_post_pumping(uint32_t id, uintptr_t wparam, intptr_t lparam, uint32_t timeout_ms) {
  ProcessRecord& p = orv_process();
  uint32_t start = platform::time_ms();
  while (!p.game_queue.post({id, wparam, lparam})) {
    if (platform::time_ms() - start >= timeout_ms) return false;
    if (on_window_thread() && p.window_procedure) {
      p.window_queue.dispatch_one(p.window_procedure, 1);
    } else {
      platform::sleep_ms(1);
    }
  }
  return true;
}

int process_box(const char* text, const char* caption, uint32_t style) {
  // A null caption becomes empty, and kMbTopMost is added to any style.
  return platform::message_box(text, caption ? caption : "", style | platform::kMbTopMost);
}
