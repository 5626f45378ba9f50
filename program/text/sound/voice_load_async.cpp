#include "text/sound/voice_load_async.h"

#include <cstring>

#include "engine/command_util.h"
#include "engine/orv_api.h"
#include "platform/sleep.h"
#include "text/sound/sound_state.h"
#include "text/sound/sound_work.h"
#include "text/sound/voices.h"

namespace engine {
namespace {

// Where the one job stands (VoiceLoadAsync::state), with the number of the load it belongs to
// in the bits above the phase: a job that read the phase of a load which was then cancelled
// finds another number there when it claims it, and touches nothing.
enum Phase : uint32_t { kIdle = 0, kQueued = 1, kRunning = 2, kCancelled = 3 };
constexpr uint32_t kPhaseBits = 2;
constexpr uint32_t kPhaseMask = (1u << kPhaseBits) - 1;

constexpr uint32_t state_of(uint32_t load, Phase phase) {
  return (load << kPhaseBits) | phase;
}
constexpr uint32_t phase_of(uint32_t state) {
  return state & kPhaseMask;
}
constexpr uint32_t load_of(uint32_t state) {
  return state >> kPhaseBits;
}

VoiceLoadAsync& voice_load(VmContext& vm) {
  return sound_work(vm).voiceLoad;
}

// On the work thread (or at once on the script's thread); arg carries the record. The job runs
// the load that is queued when it comes: a job left in the queue from a cancelled load finds
// the phase of that load (and touches nothing) or, when another load was posted since, runs
// that one, whose own job then finds nothing queued.
void voice_worker_entry(void* arg) {
  VoiceLoadAsync& a = *static_cast<VoiceLoadAsync*>(arg);
  uint32_t queued = a.state.load();
  if (phase_of(queued) != kQueued) return;
  const uint32_t load = load_of(queued);
  if (!a.state.compare_exchange_strong(queued, state_of(load, kRunning))) return;
  VoiceLoadRequest& r = a.request;
  a.result = voice_load_job(*r.vm, r.slot, std::string(r.szName, strnlen(r.szName, 32)), r.flags);
  a.state.store(state_of(load, kIdle), std::memory_order_release);  // written last
}

}  // namespace

void voice_async_load_start(VmContext& vm, const std::string& name) {
  VoiceLoadAsync& a = voice_load(vm);
  a.request = {};
  a.request.vm = &vm;
  std::memcpy(a.request.szName, name.data(), sjis_clamp(name, sizeof a.request.szName - 1));
  a.result = 0;
  const uint32_t load = (load_of(a.state.load()) + 1) & (~0u >> kPhaseBits);
  a.state.store(state_of(load, kQueued), std::memory_order_release);
  void* arg = &a;
  const bool on_work_thread = orv.OrvIsWorkThreadId && orv.OrvIsWorkThreadId();
  if (on_work_thread || !orv.OrvAttachWorkProcess ||
      !orv.OrvAttachWorkProcess(voice_worker_entry, arg)) {
    voice_worker_entry(arg);
  }
}

bool voice_async_load_done(VmContext& vm) {
  const uint32_t phase = phase_of(voice_load(vm).state.load(std::memory_order_acquire));
  return phase == kIdle || phase == kCancelled;
}

void voice_async_load_settle(VmContext& vm) {
  std::atomic<uint32_t>& job = voice_load(vm).state;
  uint32_t state = job.load(std::memory_order_acquire);
  if (phase_of(state) == kQueued &&
      job.compare_exchange_strong(state, state_of(load_of(state), kCancelled))) {
    return;
  }
  // The job runs: it loads a file or a mix list, and takes no lock that this thread holds.
  while (phase_of(job.load(std::memory_order_acquire)) == kRunning) platform::sleep_ms(1);
}

int32_t voice_async_load_result(VmContext& vm) {
  return voice_load(vm).result;
}

void voice_async_loaded_start(VmContext& vm) {
  const VoiceLoadRequest& request = voice_load(vm).request;
  const int32_t loop = (request.flags & kVoiceLoop) ? 1 : 0;
  for (int i = 0; i < kLineVoiceSlots; ++i) {
    const OrvSoundHandle h = sound_state(vm).voice[i].sound;
    if (h == 0) continue;
    if (request.flags & kVoiceFadeIn) {
      orv.OrvSoundPlayFade(h, loop, request.fade);
    } else {
      orv.OrvSoundPlay(h, loop);
    }
  }
}

}  // namespace engine
