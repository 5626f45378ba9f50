// The render lock: the critical section of the active render list.
//
// The game thread holds it around the task pass, the frame draw and the window requests; the
// script runner on the work thread holds it around each instruction. It is re-entrant. When
// there is no active render list there is no lock: enter returns false and the caller goes on
// without it (and must not call leave).
//
// The lock is the active render list's own; the render list hands its four operations in here
// as the library loads (render_lock_install), so that the tasks, the window's threads and the
// widgets, which take the lock, do not reach into the render code for it.
#pragma once

// Enters the lock of the active render list and marks the list busy; false when there is none.
bool render_lock_enter();
// Tries to enter without waiting (the frame draw never waits); false when another thread holds
// it or there is no active list.
bool render_lock_try_enter();
// Clears the busy mark and leaves the lock entered by one of the above.
void render_lock_leave();
// True when the calling thread holds the render lock (entered and not yet left).
bool render_lock_held_here();

// Holds the render lock for a scope when there is an active list to lock (and goes on without
// it when there is none).
class RenderLockScope {
 public:
  RenderLockScope() : held_(render_lock_enter()) {}
  ~RenderLockScope() {
    if (held_) render_lock_leave();
  }
  RenderLockScope(const RenderLockScope&) = delete;
  RenderLockScope& operator=(const RenderLockScope&) = delete;

 private:
  bool held_;
};

// The render list's operations behind the four functions above. Before they are installed the
// lock behaves as with no active list.
struct RenderLockOps {
  bool (*enter)();
  bool (*try_enter)();
  void (*leave)();
  bool (*held_here)();
};
// Called once, by the render list while the library loads (before any thread is started).
void render_lock_install(const RenderLockOps& ops);
