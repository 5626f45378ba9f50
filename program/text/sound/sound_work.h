// SoundWork: the sound subsystem's state beside SoundState, in the game's record. It holds
// what SoundState cannot, since that record is plain and is copied whole (as the scratch record
// of the sound settings' reader, for one): the music spectrum analyser, which owns its memory,
// and the line voice's load on the work thread, whose phase word is atomic.
//
// Both start empty (no analyser, band values 0, no load) when the game's record is built, and
// the analyser goes with the record.
//
// Thread: the thread that runs the script; the voice load's job reads and writes its part on
// the work thread (voice_load_async.h).
#pragma once

#include <memory>

#include "text/sound/voice_load_async.h"

namespace engine {

struct VmContext;
struct SpectrumAnalyzer;

constexpr int32_t kSpectrumBands = 31;

// Frees an analyser (spectrum.cpp).
struct SpectrumAnalyzerFree {
  void operator()(SpectrumAnalyzer* a) const;
};

struct SpectrumState {
  std::unique_ptr<SpectrumAnalyzer, SpectrumAnalyzerFree> analyzer;  // null: none
  float bandValues[kSpectrumBands];  // the last analysis; outlives the analyser
};

struct SoundWork {
  SpectrumState spectrum;
  VoiceLoadAsync voiceLoad;
};

SoundWork& sound_work(VmContext& vm);

}  // namespace engine
