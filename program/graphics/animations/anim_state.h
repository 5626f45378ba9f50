// The animation player's record in the game's layer record (LayerWork,
// graphics/layers/layer_state.h): the 128 slots and the sentinel of their active list, and how
// many animations each slot has held. anim_player.h is its manual. Plain and valid when zero.
#pragma once

#include <cstdint>

namespace layers {
struct ImageRecord;
}

namespace animations {

struct AniTrack;

constexpr uint32_t kAnimSlots = 128;
constexpr uint32_t kSubPlayers = 8;

struct AnimSlot {
  uint32_t dwUsed;
  uint32_t dwDiscard;  // 1: the end state is dropped when the slot finishes
  uint32_t dwState;
  layers::ImageRecord* lpImageRec;
  uint8_t* lpData;  // the whole file, owned (OrvMemoryAlloc)
  uint32_t dwDataSize;
  uint32_t dwAnimPc;
  AniTrack* lpTrackList;  // newest first
  AnimSlot* lpSubPlayer[kSubPlayers];
  AnimSlot* lpPrev;
  AnimSlot* lpNext;
  char szFileName[40];  // "<name>.ani" as loaded (sub-players copy it), for the error lines
};

struct AnimWork {
  // The slots, then the sentinel whose lpNext is the head of the active list.
  AnimSlot slots[kAnimSlots + 1];
  // Loads per slot (never reset, wrapping), indexed by slot number - 1.
  uint32_t generation[kAnimSlots];
};

}  // namespace animations
