/*
 * Runs the script labels tied to a voice name when that voice starts and when voices have
 * finished. Both paths find the entry whose stored name starts the current text voice name, first
 * of eight. voice_call_begin arms the entry, and voice_call_end runs the end label only for an
 * armed entry, disarming it first so it runs once.
 */
#include "text/sound/voice_calls.h"

#include "engine/interpreter.h"
#include "engine/neighbours.h"
#include "engine/vm_services.h"
#include "text/sound/sound_load.h"
#include "text/sound/sound_state.h"
#include "text/sound/voices.h"

namespace engine {
namespace {

// Runs the code at `offset` now, as a call that returns here.
void run_label(VmContext& vm, uint32_t offset) {
  Machine& m = machine(vm);
  // The return address is pushed before the pc moves, so the label's return resumes at the current
  // instruction. script_run runs the label before this function returns.
  data_entry_push(vm, kChannelReturns, m.runner.dwPc, 2);
  m.runner.dwPc = m.runner.dwBase + offset;
  script_run(vm);
}

}  // namespace

int32_t voice_call_find(VmContext& vm) {
  const char* voice =
      neighbours.text.text_voice_name ? neighbours.text.text_voice_name(vm) : nullptr;
  // A missing text hook or an empty voice name matches no entry.
  if (!voice || !*voice) return -1;
  const std::string name(voice);
  for (int32_t i = 0; i < 8; ++i) {
    if (name_starts_with_nocase(name, stored_name(sound_state(vm).voiceCalls[i].name))) return i;
  }
  return -1;
}

void voice_call_begin(VmContext& vm) {
  const int32_t i = voice_call_find(vm);
  if (i < 0) return;
  VoiceCallEntry& e = sound_state(vm).voiceCalls[i];
  // armed stays 0 when there is no start label, and voice_call_end then runs nothing for that
  // entry.
  e.armed = 0;
  if (e.start == 0) return;
  e.armed = 1;
  run_label(vm, e.start);
}

void voice_call_end(VmContext& vm) {
  // Nothing runs while any voice still plays.
  if (voice_any_playing(vm)) return;
  const int32_t i = voice_call_find(vm);
  if (i < 0) return;
  VoiceCallEntry& e = sound_state(vm).voiceCalls[i];
  if (!e.armed) return;
  e.armed = 0;
  if (e.end == 0) return;
  run_label(vm, e.end);
}

}  // namespace engine
