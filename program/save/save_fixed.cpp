#include "save/save_fixed.h"

#include <bit>
#include <cstring>
#include <iterator>

#include "ui/ui_state.h"

namespace save {

static_assert(std::endian::native == std::endian::little,
              "memories are copied as they stand: little-endian hosts only");
static_assert(sizeof(engine::SaveStream::szSaveText) == kHeadTextBytes);

namespace {

// The run words of the fixed part, which are not stored from where they are restored to: a
// write takes SystemMemory 509 and 511, a read leaves them in the run state for the loader to
// decide what 509 becomes; the two save-point words are stored as 0 and a read clears the
// run's own.
struct RunWords {
  uint32_t dwSpritePriorityBase = 0;
  uint32_t dwKeyCancel = 0;
  uint32_t savePoint[2] = {};
  uint32_t dwSysMem509 = 0;
  uint32_t dwSysMem511 = 0;
};

// The machine's memories and stacks from P on: the records of M, which is the machine
// (engine::Machine) for a write or a read and the check's scratch record (below) for a check,
// the player's name N (engine::PlayerNameBlock, or the scratch record's), and the run words.
template <class IO, class M, class N>
constexpr void sync_machine(IO& io, M& m, N& name, RunWords& w) {
  io.bytes(m.userMem, sizeof m.userMem);
  io.u32(m.memStack.nDepth);
  io.bytes(m.memStack.frames, sizeof m.memStack.frames);
  io.u32(m.strings.nRing);
  io.bytes(m.strings.slots, sizeof m.strings.slots);
  io.u32(w.dwSpritePriorityBase);
  io.u32(w.dwKeyCancel);
  io.u32s(w.savePoint, 2);
  io.u32(w.dwSysMem509);
  io.u32(w.dwSysMem511);
  io.i32(m.nArgCount);
  io.bytes(m.argStack, sizeof m.argStack);
  io.u32(m.frame.dwEbp);
  io.u32(m.frame.dwEsp);
  io.bytes(m.frame.cells, sizeof m.frame.cells);
  io.bytes(name.szName);
  io.u32(name.dwNameLength);
  io.u32(name.bChanged);
}

// The records sync_machine reaches, under their names in engine::Machine.
struct MachineScratch {
  uint32_t userMem[engine::kUserMemoryCells] = {};
  engine::MemoryStack memStack{};
  engine::StringSlots strings{};
  RunWords words;
  int32_t nArgCount = 0;
  uint32_t argStack[engine::kArgumentCells] = {};
  engine::FrameStack frame{};
  engine::PlayerNameBlock playerName{};
};
static_assert(codec::stored_size<MachineScratch>([](auto& io, auto& m) {
                sync_machine(io, m, m.playerName, m.words);
              }) == kFixedEnd);

// The head words that are the stream's own, copied in either direction (FixedHead and
// engine::SaveStream name them alike). The thumbnail's sizes go with its pixels.
template <class From, class To>
void copy_stream_words(const From& from, To& to) {
  to.dwTitle = from.dwTitle;
  std::memcpy(to.szSaveText, from.szSaveText, sizeof to.szSaveText);
  to.dwMosaicThumbnail = from.dwMosaicThumbnail;
  to.dwResumePc = from.dwResumePc;
  to.nLoadAfterLabel = from.nLoadAfterLabel;
  to.bThumbEnabled = from.bThumbEnabled;
}

}  // namespace

bool head_thumb_ok(const FixedHead& h) {
  return static_cast<uint64_t>(h.dwThumbWidth) * h.dwThumbHeight * 4 == h.dwThumbSize &&
         h.dwThumbSize <= engine::kThumbMaxBytes;
}

void fixed_save_write(const engine::VmContext& vm, codec::ByteWriter& out) {
  const engine::Machine& m = machine(vm);
  const engine::SaveStream& s = m.save;
  FixedHead head;
  copy_stream_words(s, head);
  head.dwThumbWidth = s.dwThumbWidth;
  head.dwThumbHeight = s.dwThumbHeight;
  head.dwThumbSize = s.dwThumbSize;
  sync(out, head);
  if (s.lpThumbPixels) {
    out.bytes(s.lpThumbPixels, s.dwThumbSize);
  } else {
    out.zeros(s.dwThumbSize);
  }
  RunWords words;
  words.dwSpritePriorityBase = m.run.dwSpritePriorityBase;
  words.dwKeyCancel = m.run.dwKeyCancel[0];
  words.dwSysMem509 = m.sysMem[509];
  words.dwSysMem511 = m.sysMem[511];
  sync_machine(out, m, player_name(vm), words);
}

bool fixed_save_check(codec::ByteReader& in, SaveCheck& check, FixedInfo* info) {
  FixedHead head;
  sync(in, head);
  if (!check.whole(in, "head") || !check.code(head.dwResumePc, "resume pc") ||
      !check.label(static_cast<uint32_t>(head.nLoadAfterLabel), true, "load-after label")) {
    return false;
  }
  if (!head_thumb_ok(head)) return check.fail("thumbnail size");
  if (info) *info = FixedInfo{head.dwThumbWidth, head.dwThumbHeight, head.dwThumbSize};
  in.skip(head.dwThumbSize);
  MachineScratch m;
  sync_machine(in, m, m.playerName, m.words);
  return check.range(m.memStack.nDepth, 0, std::size(m.memStack.frames), "memory stack depth") &&
         check.range(m.strings.nRing, 0, engine::kStringSlots - 1, "string ring index") &&
         check.range(m.nArgCount, 0, engine::kArgumentCells, "argument count") &&
         check.range(m.frame.dwEbp, 0, engine::kFrameCells, "frame base") &&
         check.range(m.frame.dwEsp, 0, engine::kFrameCells, "frame stack pointer") &&
         check.range(m.playerName.dwNameLength, 0, sizeof m.playerName.szName,
                     "player-name length") &&
         check.whole(in, "fixed part");
}

void fixed_save_read(engine::VmContext& vm, codec::ByteReader& in) {
  engine::Machine& m = machine(vm);
  engine::SaveStream& s = m.save;
  FixedHead head;
  sync(in, head);
  copy_stream_words(head, s);
  s.szSaveText[sizeof s.szSaveText - 1] = 0;
  const auto pixels = in.take(head.dwThumbSize);
  if (s.lpThumbPixels && s.dwThumbSize == head.dwThumbSize && pixels.size() == head.dwThumbSize) {
    std::memcpy(s.lpThumbPixels, pixels.data(), head.dwThumbSize);
    s.dwThumbWidth = head.dwThumbWidth;
    s.dwThumbHeight = head.dwThumbHeight;
  }
  RunWords words;
  sync_machine(in, m, player_name(vm), words);
  for (char* slot : m.strings.slots) slot[engine::kVarStringBytes - 1] = 0;
  m.run.dwSpritePriorityBase = words.dwSpritePriorityBase;
  m.run.dwKeyCancel[0] = words.dwKeyCancel;
  m.run.dwSavePointMark = 0;
  m.run.qwSavePointValue = 0;
  m.run.dwSysMem509 = words.dwSysMem509;
  m.run.dwSysMem511 = words.dwSysMem511;
}

}  // namespace save
