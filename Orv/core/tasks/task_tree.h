// The task tree beneath the task exports (task.h): the records, the scheduler's state in the
// library's state record, its pool and the passes over the tree. The cell animations, the debug
// control tasks and the game thread use these pieces directly.
#pragma once

#include <atomic>
#include <cstdint>

#include "orv/types.h"

// State byte of a record.
enum : uint8_t {
  kTaskFree = 0,
  kTaskRunning = 1,
  kTaskEnding = 2,
  kTaskListHead = 3,
};

// Link word of OrvTaskCreate: low 16 bits the link mode, plus the blocking bit.
constexpr uint32_t kTaskLinkAfter = 1;
constexpr uint32_t kTaskLinkFirstChild = 2;
constexpr uint32_t kTaskLinkModeMask = 0xFFFF;
constexpr uint32_t kTaskBlocking = 0x10000;

// Records in the pool; two per task, so at most 256 tasks at a time. Nothing grows it.
constexpr uint32_t kTaskPoolCapacity = 512;

struct TaskRecord {
  void* data;            // the task's zeroed, counted data block; passed to step and end
  uint32_t data_size;    // as requested
  OrvTaskProc step;      // the current step; ending makes it the end function
  OrvTaskProc end;       // may be null
  uint32_t message;      // free message word for the task's users
  const char* name;      // "Root", "StartFunc", "OrvWait", ...
  uint32_t link;         // link mode given at creation | kTaskBlocking
  uint8_t state;         // kTaskFree ... kTaskListHead
  TaskRecord* next;      // next sibling, null at the end of the list
  TaskRecord* prev;      // previous sibling or the list head
  TaskRecord* children;  // the head record of the child list (null for the root and heads)
  // Whether the pool has handed this record out. Kept apart from the state byte so that a task
  // whose state a caller set to 0 is never handed out again while it is still linked.
  bool taken;
  // Its step or end function is running now. Nested passes and teardowns (OrvTaskReProcess,
  // OrvTaskReset called from a step) leave such a task alone, so its data is never freed
  // under the function that uses it.
  bool busy;
  OrvHandle id;  // the task's handle (0 for list heads)
};

// The scheduler state in CoreRecord. The tree itself is guarded by the render lock (see above);
// the two atomics are read from other threads.
struct TaskScheduler {
  TaskRecord* root = nullptr;  // "Root"; null while there is no scheduler
  TaskRecord* pool = nullptr;  // kTaskPoolCapacity records, counted
  TaskRecord* current =
      nullptr;  // the task whose step or end runs now or ran last; null once it ended
  std::atomic<OrvHandle> task_data_task{0};  // recorded by OrvTaskSetTaskData
  int32_t task_count = 0;                    // tasks created and not yet freed
  uint32_t pool_capacity = 0;
  uint32_t pool_cursor = 0;             // where the search for a free record starts
  bool closing = false;                 // task_scheduler_destroy is running: no new tasks
  std::atomic<uint32_t> frame_time{0};  // ms, one stamp per game-thread frame
};

// The system init's step (on window creation): allocates the record pool and the root "Root",
// which becomes the current task. False when memory cannot be had or a scheduler already
// exists; nothing is left allocated then.
bool task_scheduler_create();

// OrvUninit's teardown: marks all top-level tasks ending, runs one pass over the top-level list
// (the main task's end function runs here), tears down what remains, then frees the root and
// the pool and the data of tasks that were never linked; OrvTaskCreate fails meanwhile.
// Nothing when there is no scheduler. On the window thread, with the game and work
// threads stopped.
void task_scheduler_destroy();

// The per-frame pass over the top-level list, on the game thread, under the render lock of the
// active render list (without one, the pass runs without the lock).
void TaskTreeRun();

TaskRecord* TaskPoolTake();                 // one free record or null; does not take it
void TaskTreeStep(TaskRecord* head);        // one pass over a list
void TaskTreeMarkEnding(TaskRecord* head);  // marks every task of a list and its descendants ending
void TaskTreeDestroy(TaskRecord* head);     // ends every task of a list at once (end functions run)

// The scheduler's member of the library's state record.
TaskScheduler& task_scheduler();

// The record still holds the task that had this id (it was not freed meanwhile).
inline bool task_still(const TaskRecord* t, OrvHandle id) {
  return t->taken && t->id == id;
}

// Marks one task and all its descendants ending.
void task_mark_ending(TaskRecord* t);

// One pass from t over the rest of its list (the body of TaskTreeStep and OrvTaskReProcess).
void task_step_from(TaskRecord* t);

// Tears down t and every task after it in its list (the body of TaskTreeDestroy).
void task_destroy_from(TaskRecord* t);
