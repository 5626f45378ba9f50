/*
 * Tracks the one running debug tool through the task handle kept in the process record. Start
 * makes a blocking task linked after the root task and stores its handle there. Close clears it
 * and frees the task under the render lock. Lookups resolve the handle to its task record each
 * time.
 */
#include "Orv/debug/debug_tool.h"

#include <cstring>

#include "Orv/core/render_lock.h"
#include "Orv/core/tasks/task.h"
#include "Orv/core/tasks/task_tree.h"
#include "Orv/core/window/process.h"
#include "orv/orv.h"

namespace {

const TaskRecord* running_tool() {
  const OrvHandle task = orv_process().debug_tool;
  return task ? task_record(task) : nullptr;
}

}  // namespace

bool debug_tool_close() {
  RenderLockScope lock;
  ProcessRecord& p = orv_process();
  if (!p.debug_tool) return false;
  const OrvHandle task = p.debug_tool;
  // Cleared before the free, so any lookup made while the task is freed already finds no tool.
  p.debug_tool = 0;
  return OrvTaskFree(task) != 0;
}

bool debug_control_open() {
  return orv_process().debug_tool != 0;
}

OrvHandle debug_tool_start(void (*init)(void*), void (*end)(void*), uint32_t data_size,
                           const char* name, void** data) {
  *data = nullptr;
  TaskRecord* root = task_scheduler().root;
  if (!root) return 0;
  const OrvHandle task =
      OrvTaskCreate(init, end, data_size, data, kTaskLinkAfter | kTaskBlocking, root->id, name);
  if (task) orv_process().debug_tool = task;
  return task;
}

void debug_tool_ended(const void* data) {
  const TaskRecord* mine = running_tool();
  // Matching on the data pointer means only the recorded tool's end forgets it.
  if (mine && mine->data == data) orv_process().debug_tool = 0;
}

void* debug_tool_data(const char* name) {
  const TaskRecord* tool = running_tool();
  // A task without a name never matches.
  return tool && tool->name && std::strcmp(tool->name, name) == 0 ? tool->data : nullptr;
}
