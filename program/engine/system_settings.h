// The player's settings as system.dat stores them, and the two start-up words beside them:
// SystemRecord, which the game's record (program/game_state.h) begins with. The system files
// (formats/system_files.h) read and write it field by field, relying on the field order and the
// sizes asserted here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

struct NameColor {
  uint32_t bUsed;
  uint32_t dwTextColor;
  uint32_t dwShadowColor;
  uint32_t dwNameLength;
  char szName[32];
};
static_assert(sizeof(NameColor) == 48);

// The player's settings, stored as the 816 bytes after the format number of system.dat.
struct SystemSettings {
  uint32_t dwScriptStamp;
  uint32_t bAllMosaicThumbnail;
  uint32_t dwWindowMode;
  uint32_t bSkipUnread;
  uint32_t bEffectEnable;
  uint32_t bAspectPos;
  int32_t nNewestSave;
  uint32_t dwAutoSpeed;
  uint32_t dwMessageSpeed;
  uint32_t dwCursorHideTime;
  int32_t nTextBaseImage;
  int32_t nTextAlpha;
  NameColor nameColors[16];
};
static_assert(sizeof(SystemSettings) == 816);

// The sound settings as system.dat stores them (their fields belong to the sound subsystem,
// which reads and writes them through the neighbour table).
constexpr size_t kSoundSettingsBytes = 2952;

struct SystemRecord {
  SystemSettings settings;
  uint32_t bVoiceCheck;
  uint32_t dwBootFlag;
};

struct VmContext;
// The task data of the main task (program/game_state.h): a SystemRecord with the game's
// VmContext after it.
struct GameState;

// The parts of the game's record, reached from either end (defined by program/game_state.cpp).
SystemRecord& system_record(GameState& gs);
SystemRecord& system_record(VmContext& vm);
const SystemRecord& system_record(const VmContext& vm);
VmContext& game_vm(GameState& gs);
GameState& game_state_of(VmContext& vm);
// The bytes of a GameState, for the task that holds it.
size_t game_state_bytes();
// Makes a GameState in the task's block (every plain word zero, every member with a constructor
// built), and ends it before the task gives the block back.
GameState* game_state_make(void* block);
void game_state_end(GameState& gs);

}  // namespace engine
