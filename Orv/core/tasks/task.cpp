// Creating tasks and the exported task functions; the passes are in task_tree.cpp.
#include "Orv/core/tasks/task.h"

#include "Orv/core/handle_table.h"
#include "Orv/core/memory.h"
#include "Orv/core/tasks/task_tree.h"
#include "orv/orv.h"

namespace {

// Links t right after ref. When ref is a list head, t becomes the list's first task, and the old
// first task now points back to t.
void insert_after(TaskRecord* ref, TaskRecord* t) {
  t->prev = ref;
  t->next = ref->next;
  if (ref->next) ref->next->prev = t;
  ref->next = t;
}

// Saves the current task and puts it back afterwards, unless it ended meanwhile.
class KeepCurrent {
 public:
  // Records the current task together with its id (0 when there is none), so the destructor can
  // tell whether that record was freed meanwhile.
  KeepCurrent() : task_(task_scheduler().current), id_(task_ ? task_->id : 0) {}
  // A record that was freed or handed out again no longer matches the saved id, so current becomes
  // null rather than pointing at another task.
  ~KeepCurrent() { task_scheduler().current = task_ && task_still(task_, id_) ? task_ : nullptr; }

 private:
  TaskRecord* task_;
  OrvHandle id_;
};

}  // namespace

TaskRecord* task_record(OrvHandle task) {
  if (task == 0) {
    TaskRecord* current = task_scheduler().current;
    // Id 0 gives the current task only while its record is still taken. Other ids go through the
    // handle table, where a removed id finds nothing.
    return current && current->taken ? current : nullptr;
  }
  return orv_handles().get_as<TaskRecord>(task, HandleKind::kTask);
}

extern "C" {

OrvHandle OrvTaskCreate(OrvTaskProc step, OrvTaskProc end, uint32_t data_size, void** data,
                        uint32_t link, OrvHandle reference, const char* name) {
  if (data) *data = nullptr;
  TaskScheduler& s = task_scheduler();
  if (!step || !s.pool || s.closing) return 0;

  TaskRecord* ref = nullptr;
  // Only kTaskLinkAfter and kTaskLinkFirstChild look up a reference. Any other mode leaves the
  // task unlinked, so no pass ever reaches it.
  uint32_t mode = link & kTaskLinkModeMask;
  if (mode == kTaskLinkAfter || mode == kTaskLinkFirstChild) {
    ref = task_record(reference);
    // The root has no child list, so kTaskLinkFirstChild with the root as reference fails.
    if (!ref || (mode == kTaskLinkFirstChild && !ref->children)) return 0;
  }

  TaskRecord* task = TaskPoolTake();
  if (!task) return 0;
  task->taken = true;  // so that the second take finds another record
  TaskRecord* head = TaskPoolTake();
  // If the second record or the data block is missing, id stays 0 and the failure path below runs.
  // The head record was never marked taken, so nothing needs undoing for it.
  void* block = head ? OrvMemoryAlloc(data_size, kOrvMemoryZero) : nullptr;
  OrvHandle id = block ? orv_handles().add(HandleKind::kTask, task) : 0;
  if (!id) {
    OrvMemoryFree(block);
    task->taken = false;
    return 0;
  }

  *head = TaskRecord{};
  head->taken = true;
  head->state = kTaskListHead;
  *task = TaskRecord{};
  task->data = block;
  task->data_size = data_size;
  task->step = step;
  task->end = end;
  task->name = name;
  task->link = link;
  task->state = kTaskRunning;
  task->children = head;
  // Set again because the reset above cleared it.
  task->taken = true;
  task->id = id;
  if (mode == kTaskLinkAfter) insert_after(ref, task);
  if (mode == kTaskLinkFirstChild) insert_after(ref->children, task);

  if (data) *data = block;
  s.task_count++;
  return id;
}

OrvBool OrvTaskFree(OrvHandle task) {
  TaskRecord* t = task_record(task);
  // The root is the head of the top-level list, not a task that can end.
  if (!t || t->state == kTaskFree || t == task_scheduler().root) return 0;
  task_mark_ending(t);
  return 1;
}

OrvTaskProc OrvTaskChangeNext(OrvTaskProc step) {
  TaskRecord* t = task_record(0);
  if (!t) return nullptr;
  // The returned value is step itself, even when step is null.
  t->step = step;
  return step;
}

void OrvTaskChangeNextImm(OrvTaskProc step) {
  TaskRecord* t = task_record(0);
  if (!t) return;
  t->step = step;
  // The new step runs inside the caller's own step, which goes on once it returns.
  if (step) step(t->data);
}

void* OrvTaskGetTaskData(OrvHandle task) {
  if (task == 0) {
    OrvHandle recorded = task_scheduler().task_data_task.load(std::memory_order_acquire);
    if (recorded == 0) return nullptr;
    // The recorded id is looked up again, so a task that has ended since OrvTaskSetTaskData gives
    // null.
    task = recorded;
  }
  TaskRecord* t = task_record(task);
  return t ? t->data : nullptr;
}

void OrvTaskSetTaskData(OrvHandle task) {
  TaskRecord* t = task_record(task);
  task_scheduler().task_data_task.store(t ? t->id : 0, std::memory_order_release);
}

uint32_t OrvTaskGetMessage(OrvHandle task) {
  TaskRecord* t = task_record(task);
  if (!t) return 0;
  // Reading clears the word, so each message is returned once.
  uint32_t message = t->message;
  t->message = 0;
  return message;
}

uint32_t OrvTaskSetMessage(OrvHandle task, uint32_t message) {
  TaskRecord* t = task_record(task);
  if (!t) return 0;
  t->message = message;
  return message;
}

int32_t OrvTaskGetState(OrvHandle task) {
  TaskRecord* t = task_record(task);
  if (!t) return 0;
  // Any task whose step equals its end function reports 2, for example a task with no end function
  // whose step was set to null.
  return t->step == t->end ? int32_t{kTaskEnding} : int32_t{t->state};
}

int32_t OrvTaskChangeState(OrvHandle task, int32_t state) {
  TaskRecord* t = task_record(task);
  if (!t) return 0;
  // Only the low byte is stored: 258 is stored as 2, but 258 is returned.
  t->state = static_cast<uint8_t>(state);
  return state;
}

void OrvTaskReProcess(OrvHandle task) {
  TaskRecord* t = task_record(task);
  if (!t) return;
  // The nested pass changes current for each task it reaches. KeepCurrent puts the caller's task
  // back when the pass is done.
  KeepCurrent keep;
  task_step_from(t);
}

void OrvTaskReset(void) {
  TaskScheduler& s = task_scheduler();
  if (!s.root || !s.root->next) return;
  TaskRecord* main = s.root->next;
  KeepCurrent keep;
  // The main task itself is never marked; only the tasks that follow it and their children are.
  for (TaskRecord* t = main->next; t; t = t->next) task_mark_ending(t);
  task_step_from(main->next);
  // main->next is read again here, so the teardown starts from whatever the pass left after the
  // main task, such as tasks created by end functions.
  task_destroy_from(main->next);
}

}  // extern "C"
