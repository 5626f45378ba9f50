// A line's voice loaded on the platform work thread, so that a long voice file (or the several
// files of a mix list) does not hold up the frames.
//
// One load at most is in flight: the script's thread fills the one request in the game's
// record (SoundWork::voiceLoad, sound_work.h) and posts the one job, which carries that
// record; the work thread runs voice_load_job into the line voice slots and then marks it
// done, last. The script's thread reads done once a frame and touches the slots and the result
// only after it has seen done. Meanwhile SoundState::bVoiceUpdateSuspended keeps the frame update
// away from the voice and background-voice slots (the caller sets and clears it).
//
// The slots belong to the game task's data block, which the end of the game frees: before the
// slots are released (a reset, the engine's shutdown) voice_async_load_settle cancels a job
// that has not begun, or waits for the one that runs. A cancelled load is never run: the job
// that the work thread comes to runs the load that is queued then, if any, so a job left in the
// queue by a cancelled load touches nothing or runs the load posted after it (whose own job
// then finds nothing queued); each load runs once. Every job reads the record's phase word, so
// the record must outlive the work thread's queue: the library stops the work thread, which
// runs what is queued first, before the game task's end function ends the record.
//
// Thread: the thread that runs the script, except where noted.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/vm_context.h"

namespace engine {

// What the worker loads: slot 0, no flags and no fade for a line's voice.
struct VoiceLoadRequest {
  VmContext* vm;
  int32_t slot;
  char szName[32];
  uint32_t flags;
  int32_t fade;
};

// The one load: its request, its result (read once the job is idle again) and the word where
// the job stands, with the number of the load it belongs to in the bits above the phase.
struct VoiceLoadAsync {
  VoiceLoadRequest request;
  int32_t result;
  std::atomic<uint32_t> state;  // 0: idle, no load yet
};

// Posts the load of `name` into the line voice slots. Voice calls must have been ended and the
// line slots emptied before. Where the work thread cannot take it (it refused the job, or the
// script itself runs there and would hold the job back), the job runs at once and is done on
// return.
void voice_async_load_start(VmContext& vm, const std::string& name);
// True once the posted load has finished or was cancelled (and when none was posted).
bool voice_async_load_done(VmContext& vm);
// Cancels the posted load when the work thread has not begun it, else waits until it ends;
// afterwards no job writes the slots. Any thread but the work thread while its job runs (the
// job itself never calls it).
void voice_async_load_settle(VmContext& vm);
// The finished load's result: kVoicePlayed when something loaded.
int32_t voice_async_load_result(VmContext& vm);
// Starts every line slot that holds a sound as the request asks (fade in per 0x4, loop per 0x1).
void voice_async_loaded_start(VmContext& vm);

}  // namespace engine
