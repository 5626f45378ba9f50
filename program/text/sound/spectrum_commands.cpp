// The spectrum analyser's commands of group 0x04. They write no log lines; a handler that
// finds no analyser (or no sound) returns 0, which the interpreter reports.
#include <cstring>

#include "engine/orv_api.h"
#include "engine/vm_services.h"
#include "shared/byte_codec.h"
#include "text/sound/spectrum.h"
#include "text/sound/spectrum_command_list.h"

namespace engine {
namespace {

uint32_t cmd_spectrum_create(VmContext& vm) {
  vm_pop(vm);
  vm_pop(vm);
  spectrum_create(spectrum_state(vm));
  vm_set_result(vm, 1);
  return 1;
}

uint32_t cmd_spectrum_set_param(VmContext& vm) {
  const int32_t count = vm_pop_int(vm);
  SpectrumAnalyzer* a = spectrum_state(vm).analyzer.get();
  if (!a) return 0;
  a->bandCount = count;
  return 1;
}

uint32_t cmd_spectrum_set_sound(VmContext& vm) {
  const OrvSoundHandle sound = vm_pop(vm);
  uint8_t format[18] = {};
  SpectrumAnalyzer* a = spectrum_state(vm).analyzer.get();
  if (sound == 0 || !a || !orv.OrvGetSoundBufferFormat(sound, format)) return 0;
  const uint16_t channels = codec::load_u16(format + 2);
  if (channels == 0) return 0;
  a->channels = channels;
  a->samples.assign(static_cast<size_t>(kSpectrumSize) * channels, 0);
  return 1;
}

uint32_t cmd_spectrum_update(VmContext& vm) {
  const OrvSoundHandle sound = vm_pop(vm);
  SpectrumState& s = spectrum_state(vm);
  if (sound == 0 || !s.analyzer) return 0;
  SpectrumAnalyzer& a = *s.analyzer;
  // Sized for the channels even when no sound was set; what the sound does not give is silence.
  a.samples.assign(static_cast<size_t>(kSpectrumSize) * static_cast<size_t>(a.channels), 0);
  orv.OrvSoundGetPlayCursorToBuffer(sound, a.samples.data(),
                                    static_cast<uint32_t>(a.samples.size() * sizeof(int16_t)));
  spectrum_analyse(s);
  return 1;
}

uint32_t cmd_spectrum_get_band(VmContext& vm) {
  const int32_t band = vm_pop_int(vm);
  vm_pop(vm);
  vm_set_result(vm, 0);
  // The band count may be set above the 31 values that exist.
  const SpectrumState& s = spectrum_state(vm);
  if (!s.analyzer || band < 0 || band >= s.analyzer->bandCount || band >= kSpectrumBands) {
    return 0;
  }
  vm_set_result(vm, static_cast<uint32_t>(static_cast<int32_t>(s.bandValues[band])));
  return 1;
}

uint32_t cmd_spectrum_delete(VmContext& vm) {
  spectrum_delete(spectrum_state(vm));
  return 1;
}

uint32_t cmd_spectrum_nop(VmContext&) {
  return 1;
}

const CommandEntry kSpectrumCommands[] = {SPECTRUM_COMMANDS(COMMAND_ENTRY)};

}  // namespace

const CommandList spectrum_commands = command_list(kSpectrumCommands);

}  // namespace engine
