#include "text/sound/voice_load_async.h"

#include <cstring>

#include "commands/command_util.h"
#include "engine/orv_api.h"
#include "platform/sleep.h"
#include "text/sound/sound_state.h"
#include "text/sound/voices.h"

namespace engine {
namespace {

// Where the one job stands, with the number of the load it belongs to in the bits above the
// phase: a job left in the work thread's queue from a load cancelled earlier finds another
// number there and touches nothing.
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

VoiceLoadRequest g_request{};
int32_t g_result = 0;  // voice_load_job's result, read once the job is idle again
std::atomic<uint32_t> g_state{state_of(0, kIdle)};

// On the work thread (or at once on the script's thread); arg carries the load's number.
void voice_worker_entry(void* arg) {
  const auto load = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg));
  uint32_t queued = state_of(load, kQueued);
  if (!g_state.compare_exchange_strong(queued, state_of(load, kRunning))) return;
  VoiceLoadRequest& r = g_request;
  g_result = voice_load_job(*r.vm, r.slot, std::string(r.szName, strnlen(r.szName, 32)), r.flags);
  g_state.store(state_of(load, kIdle), std::memory_order_release);  // written last
}

}  // namespace

void voice_async_load_start(VmContext& vm, const std::string& name) {
  g_request = {};
  g_request.vm = &vm;
  std::memcpy(g_request.szName, name.data(), sjis_clamp(name, sizeof g_request.szName - 1));
  g_result = 0;
  const uint32_t load = (load_of(g_state.load()) + 1) & (~0u >> kPhaseBits);
  g_state.store(state_of(load, kQueued), std::memory_order_release);
  void* arg = reinterpret_cast<void*>(static_cast<uintptr_t>(load));
  const bool on_work_thread = orv.OrvIsWorkThreadId && orv.OrvIsWorkThreadId();
  if (on_work_thread || !orv.OrvAttachWorkProcess ||
      !orv.OrvAttachWorkProcess(voice_worker_entry, arg)) {
    voice_worker_entry(arg);
  }
}

bool voice_async_load_done() {
  const uint32_t phase = phase_of(g_state.load(std::memory_order_acquire));
  return phase == kIdle || phase == kCancelled;
}

void voice_async_load_settle() {
  uint32_t state = g_state.load(std::memory_order_acquire);
  if (phase_of(state) == kQueued &&
      g_state.compare_exchange_strong(state, state_of(load_of(state), kCancelled))) {
    return;
  }
  // The job runs: it loads a file or a mix list, and takes no lock that this thread holds.
  while (phase_of(g_state.load(std::memory_order_acquire)) == kRunning) platform::sleep_ms(1);
}

int32_t voice_async_load_result() {
  return g_result;
}

void voice_async_loaded_start(VmContext& vm) {
  const int32_t loop = (g_request.flags & kVoiceLoop) ? 1 : 0;
  for (int i = 0; i < kLineVoiceSlots; ++i) {
    const OrvSoundHandle h = sound_state(vm).voice[i].sound;
    if (h == 0) continue;
    if (g_request.flags & kVoiceFadeIn) {
      orv.OrvSoundPlayFade(h, loop, g_request.fade);
    } else {
      orv.OrvSoundPlay(h, loop);
    }
  }
}

}  // namespace engine
