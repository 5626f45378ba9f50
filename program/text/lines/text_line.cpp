// The steps a line of dialogue is made of: speaker, message, voice, read marks, the scene skip's
// stop at unread text.
#include "text/lines/text_line.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/command_util.h"
#include "engine/interpreter.h"
#include "engine/neighbour_state.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/system_settings.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"
#include "graphics/layers/image_record.h"
#include "text/history/history_write.h"
#include "text/render/text_render.h"
#include "text/sound/voice_calls.h"
#include "text/sound/voices.h"
#include "text/window/reveal.h"
#include "text/window/text_settings.h"
#include "text/window/text_window.h"
#include "text/window/text_window_ops.h"

namespace textlines {
namespace {

// Speaker names are read into a buffer of the 4-byte head, 252 bytes and one more for the
// terminator.
constexpr size_t kSpeakerBytes = 252;
// The bounds of the speaker drawing in the name sprite: 1024 wide, 64 high.
constexpr int32_t kNameAreaWidth = 1024;
constexpr int32_t kNameAreaHeight = 64;
// Added to the rendered length when the render settings' space skip is on.
constexpr int32_t kSoftEdge = 64;

bool skipping(VmContext& vm) {
  return (engine::get_skip_state(vm) & engine::kSkipAny) != 0;
}

// With no sprite behind the image, nothing is painted.
void paint(VmContext& vm, const layers::ImageRecord* image) {
  const OrvHandle sprite = textwindow::text_sprite(image);
  if (sprite) orv.OrvSpritePaint(sprite, nullptr, engine::text_settings(vm).render.dwPaintColour);
}

// The head and text of a text operand.
struct ResolvedText {
  uint32_t id;
  std::string text;
};

// Reads size bytes of the operand: the first 4 bytes give the id, and the text after them is cut
// at size minus 4 bytes when it has no terminator. size must be at least 4. Example: size 8 leaves
// the id and at most 4 text bytes, enough for text_id_of.
ResolvedText resolve_text(VmContext& vm, uint32_t operand, size_t size) {
  std::vector<uint8_t> buffer(size, 0);
  engine::get_string_operand(vm, buffer.data(), operand, static_cast<uint32_t>(size));
  const char* text = reinterpret_cast<const char*>(buffer.data() + 4);
  return {codec::load_u32(buffer.data()), std::string(text, strnlen(text, size - 4))};
}

// Depends on bRead, so it has to be called after text_mark_read for the same text.
bool read_colours_for(VmContext& vm, const TextWindow& tw) {
  return engine::text_settings(vm).bReadColor && tw.bRead;
}

}  // namespace

// The no-text operand gives 0 without reading anything; otherwise an 8-byte read is enough for the
// head.
uint32_t text_id_of(VmContext& vm, uint32_t text_operand) {
  if (text_operand == engine::kNoText) return 0;
  return resolve_text(vm, text_operand, 8).id;
}

// The length is checked against the 32-byte field before memcmp, so the compare stays inside
// szName. The first match wins. With no match, the window and font colours stay unchanged.
void name_colour_apply(VmContext& vm, TextWindow& tw, const std::string& name) {
  for (const engine::NameColor& c : engine::player_settings(vm).nameColors) {
    if (!c.bUsed || c.dwNameLength != name.size() || c.dwNameLength > sizeof c.szName) continue;
    if (std::memcmp(c.szName, name.data(), name.size()) != 0) continue;
    tw.dwColor = c.dwTextColor;
    tw.dwShadowColor = c.dwShadowColor;
    orv.OrvFontSetColor(tw.dwColor, tw.dwShadowColor);
    return;
  }
}

std::string speaker_name_resolve(VmContext& vm, TextWindow& tw, uint32_t name_operand) {
  if (name_operand == engine::kNoText) return {};
  std::string name = resolve_text(vm, name_operand, 4 + kSpeakerBytes + 1).text;
  if (name.empty()) return {};
  // The colour is looked up first: an entry named "/n" colours the player's name.
  name_colour_apply(vm, tw, name);
  // The whole name is replaced, not only the prefix: "/nabc" becomes the player's name alone,
  // which is cut at its own field.
  if (name.compare(0, 2, "/n") == 0) {
    const char* player = player_name_words(vm).szName;
    name.assign(player, strnlen(player, sizeof player_name_words(vm).szName));
  }
  return name;
}

// The saved pair is what the line commands restore once the line is drawn in any read or name
// colours.
void font_colours_read(TextWindow& tw) {
  int32_t colour = 0;
  int32_t shadow = 0;
  orv.OrvFontGetColor(&colour, &shadow);
  tw.dwSavedColor = static_cast<uint32_t>(colour);
  tw.dwSavedShadowColor = static_cast<uint32_t>(shadow);
  tw.dwColor = tw.dwSavedColor;
  tw.dwShadowColor = tw.dwSavedShadowColor;
}

void clear_marked_actions_when_skipping(VmContext& vm) {
  if (engine::get_skip_state(vm) & engine::kSkipAny) {
    engine::neighbour_run(engine::neighbours.layers.action_clear_marked, vm);
  }
}

// szName is cleared first, so a line without a speaker leaves it empty and kLineHasName unset, and
// nothing is drawn.
void text_set_name(VmContext& vm, TextWindow& tw, uint32_t name_operand) {
  if (!skipping(vm)) paint(vm, tw.lpName);
  std::memset(tw.szName, 0, sizeof tw.szName);
  const std::string name = speaker_name_resolve(vm, tw, name_operand);
  if (name.empty()) {
    engine::history_write_field(vm, nullptr, engine::kHistoryName);
    return;
  }
  // Cut to one byte less than the field, so the drawn name and the backlog name may be shorter
  // than the resolved one.
  std::memcpy(tw.szName, name.data(), std::min(name.size(), sizeof tw.szName - 1));
  uint32_t colour = tw.dwColor;
  uint32_t shadow = tw.dwShadowColor;
  const bool page = tw.dwTextMode == 1;
  // In page mode a name of a line read before takes the read colours (read before the mark).
  if (page && engine::text_settings(vm).bReadColor &&
      engine::text_read_get(vm, text_id_of(vm, tw.dwTextId))) {
    colour = engine::text_settings(vm).dwReadColor;
    shadow = engine::text_settings(vm).dwReadShadowColor;
  }
  int32_t x = 0;
  // The name is drawn 2 pixels lower outside page mode.
  int32_t y = page ? 0 : 2;
  textrender::draw_text_tagged(
      vm, engine::text_settings(vm).render, textwindow::text_sprite(tw.lpName), tw.szName, &x, &y,
      kNameAreaWidth, kNameAreaHeight, tw.nCharSize, 0, colour, shadow, nullptr);
  tw.dwLineFlags |= engine::kLineHasName;
  engine::history_write_field(vm, tw.szName, engine::kHistoryName);
}

// The first time a text is shown it comes out unread and its bit is set; every later time it comes
// out read. The skip-stop message is posted only on that first, unread showing.
void text_mark_read(VmContext& vm, TextWindow& tw, uint32_t id) {
  engine::Machine& m = machine(vm);
  if (engine::text_read_get(vm, id)) {
    tw.bRead = 1;
    return;
  }
  engine::text_read_set(vm, id);
  tw.bRead = 0;
  if (engine::player_settings(vm).bSkipUnread == 0 && m.run.bSkip) {
    tw.bAdvanceRequest = 0;
    m.messages.bPending = 1;
    m.messages.slots[1].bPosted = 1;
    m.messages.slots[1].dwParam = 0;
  }
}

void text_set_message(VmContext& vm, TextWindow& tw, uint32_t text_operand) {
  if (!skipping(vm)) paint(vm, tw.lpMessage);
  // The reveal is marked not ready and its line pitch goes back to the base pitch before the new
  // message is drawn.
  tw.reveal.bReady = 0;
  tw.reveal.nLinePitch = tw.reveal.nBaseLinePitch;
  const ResolvedText text = resolve_text(vm, text_operand, textrender::kTextBufferBytes);
  // The text is marked read before the colours are chosen, since read_colours_for reads bRead.
  text_mark_read(vm, tw, text.id);
  uint32_t colour = tw.dwColor;
  uint32_t shadow = tw.dwShadowColor;
  const bool read_colours = read_colours_for(vm, tw);
  if (read_colours) {
    colour = engine::text_settings(vm).dwReadColor;
    shadow = engine::text_settings(vm).dwReadShadowColor;
    orv.OrvFontSetColor(colour, shadow);
  }
  // The message is expanded into szMessage and drawn from there, so the drawn text, the backlog
  // and the save text are the same bytes.
  textrender::text_expand(vm, tw.szMessage, sizeof tw.szMessage, text.text.c_str());
  // The end position starts at the origin; the drawing moves it on, and text_cat later continues
  // from where it ends.
  tw.nEndX = 0;
  tw.nEndY = 0;
  tw.dwRevealOffset = 0;
  tw.nRenderedLength = textrender::draw_text_tagged(
      vm, engine::text_settings(vm).render, textwindow::text_sprite(tw.lpMessage), tw.szMessage,
      &tw.nEndX, &tw.nEndY, tw.nWidth, tw.nHeight, tw.nCharSize, tw.nRubySize, colour, shadow,
      &tw.reveal);
  // Read colours are set on the font only for the drawing and are restored here.
  if (read_colours) orv.OrvFontSetColor(tw.dwColor, tw.dwShadowColor);
  if (engine::text_settings(vm).render.bSpaceSkip) tw.nRenderedLength += kSoftEdge;
  // The reveal is captured only when the line has a time or the player's message speed is not 0.
  if (tw.nTime != 0 || engine::player_settings(vm).dwMessageSpeed != 0) {
    textwindow::reveal_capture(textwindow::text_sprite(tw.lpMessage), tw.reveal,
                               textwindow::reveal_ordering(engine::text_settings(vm).render),
                               orv.OrvFontGetEffect ? orv.OrvFontGetEffect() : 0, skipping(vm));
  }
  engine::history_write_field(vm, tw.szMessage, engine::kHistoryText);
}

// szVoice is cleared first, so a voice that is not played leaves no name behind. With no operand,
// an empty name still goes through line_voice_play.
void text_voice_start(VmContext& vm, TextWindow& tw, uint32_t voice_operand) {
  std::memset(tw.szVoice, 0, sizeof tw.szVoice);
  std::string name;
  if (voice_operand != engine::kNoText) {
    uint8_t buffer[260] = {};
    engine::get_file_name_operand(vm, buffer, sizeof buffer, voice_operand, 1);
    const char* resolved = reinterpret_cast<const char*>(buffer);
    name.assign(resolved, strnlen(resolved, engine::kTextVoiceBytes));
  }
  const engine::LineVoice voice = engine::line_voice_play(vm, name);
  // Only kPlays starts the voice calls; another result other than kNone is still named in the
  // window and in the backlog.
  if (voice == engine::LineVoice::kNone) return;
  std::memcpy(tw.szVoice, name.data(), std::min(name.size(), sizeof tw.szVoice - 1));
  // The voice calls match the name the window now holds.
  if (voice == engine::LineVoice::kPlays) engine::voice_call_begin(vm);
  engine::history_write_field(vm, tw.szVoice, engine::kHistoryVoice);
  engine::vm_log(engine::kLogHistory, "text : voice %s", tw.szVoice);
  tw.dwLineFlags |= engine::kLineHasVoice;
}

// Runs only while a scene skip is on with argument 0, and only for a text whose read bit is clear.
bool scene_skip_stop_at_unread(VmContext& vm, TextWindow& tw) {
  engine::Machine& m = machine(vm);
  if (!m.run.bSceneSkip || m.run.dwSceneSkipArg != 0) return false;
  if (engine::text_read_get(vm, text_id_of(vm, tw.dwTextId))) return false;
  // The kind is the high 16 bits of the mode word; only the listed kinds took a time operand, so
  // only they get one back.
  const uint32_t kind = tw.dwMode & 0xFFFF0000u;
  if (kind == engine::kModeNormalLine || kind == engine::kModeNoWaitLine ||
      kind == engine::kModeNoClickLine) {
    // The time goes on first and the voice last, the reverse of the order the line command pops
    // them, so a rerun reads the same operands.
    engine::vm_push(vm, static_cast<uint32_t>(tw.nTime));
  }
  engine::vm_push(vm, tw.dwTextId);
  engine::vm_push(vm, tw.dwNameId);
  engine::vm_push(vm, tw.dwVoiceId);
  engine::vm_log(engine::kLogHistory, "cancel scene skip text\n");
  // The skip is cleared before the snapshot, so the restored command shows the line instead of
  // stopping again.
  m.run.bSceneSkip = 0;
  // While the save point is locked, no new snapshot is made and the reload uses the one already
  // held.
  if (!m.save.bSavePointLock) {
    // 12 bytes back from the runner's pc, the same resume point line_snapshot uses for a line
    // command.
    m.save.dwResumePc = m.runner.dwPc - 12;
    m.save.dwSnapOffset = 0;
    engine::neighbour_run(engine::neighbours.interaction.save_snapshot_make, vm);
  }
  if (!engine::neighbour_ask(engine::neighbours.interaction.save_snapshot_reload, vm, false)) {
    // Nothing to go back to (no snapshot held, or no saves): the command runs again from the
    // operands it put back, now without skip.
    m.runner.dwPc -= 12;
    m.runner.bYield = 1;
  }
  return true;
}

// Entries that give no data are skipped. The numbering starts at 1: with three entries the log
// reads 1/3, 2/3, 3/3.
void ret_stack_dump(VmContext& vm) {
  engine::Machine& m = machine(vm);
  const uint32_t count = engine::orv_list_count(m.hReturnStack, engine::kChannelReturns);
  for (uint32_t n = 0; n < count; ++n) {
    const auto* e = reinterpret_cast<const engine::DataEntry*>(
        engine::orv_list_get_data(m.hReturnStack, engine::kChannelReturns, n));
    if (!e) continue;
    engine::vm_log(engine::kLogHistory, "ret stack %08x %d/%d", e->dwValue, n + 1, count);
  }
}

}  // namespace textlines
