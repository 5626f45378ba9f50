// The few words of its neighbours' records that the script machine reads and writes itself:
// the waits and the frame procedure steer by them every frame, so they are plain words rather
// than calls. Each is declared here as a small record that the neighbour's own record begins
// with (it derives from it), and the machine reaches it through the accessor beside it, which
// the game's record (program/game_state.h) defines. Everything else of the neighbours the
// machine reaches through the neighbour tables (neighbours.h).
//
// A subsystem that reads words of another it may not include (the subsystems include each other
// in one direction only: the text the buttons' run words and the player's name, the layers the
// text window's advance request) reads them here too.
//
// The records live in the zero-filled game state: every field is valid when zero.
#pragma once

#include <cstdint>

namespace engine {

struct VmContext;

// The text window's wait words (text/window/text_window.h): the wait commands start and end
// the window's click waits, and an event reaction starts with both end-of-text flags clear.
struct TextWaitWords {
  uint32_t bVisible;
  uint32_t bAdvanceRequest;  // the next update counts as an advance input
  uint32_t dwMode;           // mode word (kMode...), 0 = no text wait
  uint32_t dwWaitTime;       // minimum length of a timed wait_click (ms), 0 none
  uint32_t dwWaitStart;      // when that timed wait began
  // The click-advance switch (enable_text_click_advance), a setting that the window's clears
  // keep; and the end-of-text flags that a no-wait line's finished reveal sets for wait_click
  // (both set together; the waits, the text commands and the reset clear them).
  uint32_t bClickAdvance;
  uint32_t bEndOfText[2];
};
TextWaitWords& text_wait_words(VmContext& vm);

// The screen effects' jobs (graphics/effects/screen_effect_state.h) that the frame procedure
// runs once a frame, and the flush colour sprite it ends itself.
struct EffectJobs {
  uint32_t dwSyncBits;    // bit 0: a timed shake holds the script; bit 1: a flush does
  uint32_t dwActiveJobs;  // bit 0 shake, 1 flush colour sprite, 2 snow, 3 petals, 4 raster
  // The flush colour sprite: its sprite on the game's render list, a second word, start and
  // length (ms of OrvClockGetTime, the clock of the frame procedure that ends it).
  uint32_t dwFlushSprite;
  uint32_t dwFlushWord2;
  uint32_t dwFlushStart;
  uint32_t dwFlushLength;
};
EffectJobs& effect_jobs(VmContext& vm);

// The script button groups: a group number from a script is checked against this count.
constexpr uint32_t kButtonGroups = 16;

// A group's hover or click sound from File.dat entry 0, whose reference 0 would read as no
// sound: kept as this value, the "no file" reference that btn_init never stores otherwise (it
// leaves the sound out), so the button block keeps it without a change of layout. A reader that
// does not know it resolves it to no name: silence, as before.
constexpr uint32_t kButtonSoundEntry0 = 0x0FFFFFFF;
// The file reference a group's sound word names; the word 0 (no sound) is the caller's to test.
constexpr uint32_t button_sound_file(uint32_t stored) {
  return stored == kButtonSoundEntry0 ? 0 : stored;
}

// The buttons' words (ui/ui_state.h) that the frame procedure and the skip state read.
struct ButtonRunWords {
  uint32_t bKeyRelease;  // decide keys act on release (btn_mode); get_skip_state reads it too
  uint32_t dwWaitStart;  // the reaction pause shared with the system buttons (ms)
  uint32_t dwInvalidTime;
  uint32_t bRunSkip;  // btn_run_skip: no button processing while set
};
ButtonRunWords& button_run_words(VmContext& vm);

// The name the player entered (ui/ui_state.h), which the text puts into its lines.
struct PlayerNameWords {
  char szName[32];  // may be full with no terminator
};
const PlayerNameWords& player_name_words(const VmContext& vm);

}  // namespace engine
