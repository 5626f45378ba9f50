#include "engine/game_task.h"

#include "engine/end_watch.h"
#include "engine/formats/startup_info.h"
#include "engine/formats/system_files.h"
#include "engine/frame_procedure.h"
#include "engine/game_files.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/script_files.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"

namespace engine {
namespace {

void task_init(void* data) {
  game_task_init(static_cast<GameState*>(data));
}
void task_frame(void* data) {
  game_task_frame(static_cast<GameState*>(data));
}
// The record ends after the end function, which still reads it, and before the task gives its
// block back.
void task_release(void* data) {
  game_task_release(static_cast<GameState*>(data));
  game_state_end(*static_cast<GameState*>(data));
}

}  // namespace

uint32_t StartFunc() {
  void* data = nullptr;
  const OrvHandle task =
      orv_task_create(task_init, task_release, game_state_bytes(), &data, "StartFunc");
  if (!data) return 0;
  game_state_make(data);
  orv_task_set_task_data(task);
  return 1;
}

void game_task_init(GameState* gs) {
  if (!system_dat_load(*gs) && !system_dat_create(*gs)) {
    startup_settings().bStartFailed = 1;
    orv_end_program();
    return;
  }
  startup_settings().bPlayerFilesRead = 1;
  VmContext& vm = game_vm(*gs);
  machine(vm).seen.hEntryNames = orv_list_create();
  access_dat_load(*gs);
  system_record(*gs).dwBootFlag = startup_boot_word();
  // On failure engine_init has already logged why and asked the program to end.
  if (engine_init(vm) != 0) startup_settings().bStartFailed = 1;
  orv_task_change_next(task_frame);
}

void game_task_frame(GameState* gs) {
  game_frame(*gs);
}

void game_task_release(GameState* gs) {
  VmContext& vm = game_vm(*gs);
  if (machine(vm).runner.dwLastProcess) exit_label_run(vm);
  engine_shutdown(vm);
  // A start that failed, or a game ended before it began, has nothing of the player's to keep,
  // and must not write its defaults (or a stamp of no script) over the files of a good start.
  if (startup_settings().bPlayerFilesRead && !startup_settings().bStartFailed) {
    system_dat_save(*gs);
    if (!access_dat_save(*gs)) {
      vm_error_log("%s: could not be written",
                   game_file_shown_path(save_folder_file("access.dat")).c_str());
    }
  }
  SeenFlags& seen = machine(vm).seen;
  if (seen.lpTextRead) orv.OrvMemoryFree(seen.lpTextRead);
  if (seen.lpFileSeen) orv.OrvMemoryFree(seen.lpFileSeen);
  seen.lpTextRead = nullptr;
  seen.lpFileSeen = nullptr;
  while (void* e = reinterpret_cast<void*>(orv_list_pop(seen.hEntryNames, 0))) {
    orv.OrvMemoryFree(e);
  }
  orv_list_release(seen.hEntryNames);
  seen.hEntryNames = 0;
}

}  // namespace engine
