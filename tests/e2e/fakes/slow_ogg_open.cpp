// Preloaded into the game by the test of a line that waits for its voice: every Ogg Vorbis
// stream takes SLOW_OGG_OPEN_MS milliseconds longer to open, as on a busy machine, so that the
// voice, which loads on the work thread in real time, comes many frames after the line began.
#include <unistd.h>
// Only the declarations: the header's own callback tables would stand unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstdlib>

#include "next_definition.h"

extern "C" __attribute__((visibility("default"))) int ov_open_callbacks(void* source,
                                                                        OggVorbis_File* file,
                                                                        const char* initial,
                                                                        long initial_bytes,
                                                                        ov_callbacks callbacks) {
  using Real = int (*)(void*, OggVorbis_File*, const char*, long, ov_callbacks);
  static const Real real = fakes::next_definition<Real>("ov_open_callbacks");
  if (const char* ms = std::getenv("SLOW_OGG_OPEN_MS")) usleep(std::atoi(ms) * 1000u);
  return real ? real(source, file, initial, initial_bytes, callbacks) : -1;
}
