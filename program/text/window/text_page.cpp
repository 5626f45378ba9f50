/*
 * Lays out page mode after each line is drawn. It first decides whether the page starts over, then
 * redraws the stored page markup whole into the page sprite, then moves the name and message
 * sprites below it and appends the line's markup. The page buffer tw.szPage carries the state from
 * call to call, together with bPageName and the next-line and icon positions. new_page resets all
 * of these, and line_markup builds the string used both for the fit test and for the append.
 */
#include "text/window/text_page.h"

#include <cstring>
#include <string>

#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/vm_services.h"
#include "graphics/layers/image_record.h"
#include "text/render/text_render.h"
#include "text/window/text_settings.h"
#include "text/window/text_window.h"
#include "text/window/text_window_ops.h"

namespace textwindow {
namespace {

// Sets both the integer and the float position before image_apply_transform, so the two stay
// equal; a null image is ignored.
void move_to(engine::VmContext& vm, layers::ImageRecord* image, int32_t x, int32_t y) {
  if (!image) return;
  image->base.pos.x = x;
  image->base.pos.y = y;
  image->base.fPos.x = static_cast<float>(x);
  image->base.fPos.y = static_cast<float>(y);
  layers::image_apply_transform(vm, *image);
}

// The sprite's rectangle, or a zeroed rect when there is no image or no sprite.
OrvRect source_rect(const layers::ImageRecord* image) {
  OrvRect r{};
  if (image && image->hSprite) orv.OrvSpriteGetRect(image->hSprite, &r);
  return r;
}

// An empty page: the name flag, the next-line and icon positions and the whole buffer are cleared.
void new_page(engine::TextWindow& tw) {
  tw.bPageName = 0;
  tw.nPageNextX = 0;
  tw.nPageNextY = 0;
  tw.nPageIconX = 0;
  tw.nPageIconY = 0;
  std::memset(tw.szPage, 0, sizeof tw.szPage);
}

// A line has a speaker unless its name id is kNoText.
bool has_speaker(const engine::TextWindow& tw) {
  return tw.dwNameId != engine::kNoText;
}

// The markup this line adds to the page.
std::string line_markup(const engine::TextWindow& tw) {
  std::string s;
  const bool page_empty = tw.szPage[0] == 0;
  if (has_speaker(tw)) {
    // A speaker's name starts on a new row unless the page is still empty; an unnamed line that
    // follows a named one gets a break of its own.
    if (!page_empty) s += "<br>";
    s.append(tw.szName, strnlen(tw.szName, sizeof tw.szName));
    s += "<br>";
  } else if (tw.bPageName) {
    s += "<br>";
  }
  s.append(tw.szMessage, strnlen(tw.szMessage, sizeof tw.szMessage));
  // Every line closes with a break and a <reset> tag.
  s += "<br><reset>";
  return s;
}

}  // namespace

void text_page_append(engine::VmContext& vm, engine::TextWindow& tw) {
  const textrender::TextRenderSettings& rs = engine::text_settings(vm).render;
  const bool skipping = (engine::get_skip_state(vm) & engine::kSkipAny) != 0;
  const int32_t effect = orv.OrvFontGetEffect();
  // Font effect 3 adds 2 pixels to each row; the ruby gap adds 1 pixel when the ruby offset is on
  // and takes away 2 when it is off.
  const int32_t effect_gap = effect == 3 ? 2 : 0;
  const int32_t ruby_gap = rs.bRubyOffsetOn ? 1 : -2;

  // 1. A new page when this line would pass the page's height or not fit in its buffer.
  const OrvRect message = source_rect(tw.lpMessage);
  // Computed in 64 bits so the sum cannot overflow. Example: next y 100, message rect 0..40, char
  // 24, page y 10, interval 4 gives 178, which is checked against nPageHeight.
  const int64_t bottom = int64_t{tw.nPageNextY} - message.top + message.bottom + tw.nCharSize +
                         tw.nPageY + rs.nLineInterval;
  if (bottom > tw.nPageHeight) new_page(tw);
  // The +1 leaves room for the terminating zero.
  if (strnlen(tw.szPage, sizeof tw.szPage) + line_markup(tw).size() + 1 > sizeof tw.szPage) {
    new_page(tw);
  }

  // 2. The page so far, drawn whole into the page sprite.
  const uint32_t page_sprite = text_sprite(tw.lpPage);
  // While skipping, the page sprite is not cleared, but the page text is still drawn below.
  if (page_sprite && !skipping) orv.OrvSpritePaint(page_sprite, nullptr, rs.dwPaintColour);
  const bool read_colours = engine::text_settings(vm).bReadColor != 0;
  // The read colours are used only for the page text; the window colours go back into the font
  // right after drawing.
  const uint32_t colour = read_colours ? engine::text_settings(vm).dwReadColor : tw.dwColor;
  const uint32_t shadow =
      read_colours ? engine::text_settings(vm).dwReadShadowColor : tw.dwShadowColor;
  orv.OrvFontSetColor(colour, shadow);
  uint32_t screen_w = 0, screen_h = 0;
  engine::game_screen_size(&screen_w, &screen_h);
  int32_t px = 0, py = 0;
  if (page_sprite) {
    // py comes back from the drawing and gives how far down the page text reached, which is where
    // the new line is placed.
    textrender::draw_text_tagged(vm, rs, page_sprite, tw.szPage, &px, &py, tw.nWidth,
                                 static_cast<int32_t>(screen_h), tw.nCharSize, tw.nRubySize, colour,
                                 shadow, nullptr);
  }
  if (read_colours) orv.OrvFontSetColor(tw.dwColor, tw.dwShadowColor);
  int32_t y = tw.nPageY + py;

  // 3.-6. The name and the message below the page so far, and their markup.
  const int32_t pitch = tw.nCharSize + tw.nRubySize + ruby_gap + rs.nLineInterval + effect_gap;
  const std::string markup = line_markup(tw);
  if (has_speaker(tw)) {
    tw.bPageName = 1;
    // A named line on a non-empty page drops one row, and a ruby band adds its height and gap
    // above the name.
    if (tw.szPage[0]) y += pitch;
    if (tw.nRubySize != 0) y += tw.nRubySize + ruby_gap;
    move_to(vm, tw.lpName, tw.nPageX, y);
    // The message is placed one name row below the name.
    y += tw.nCharSize + rs.nLineInterval + effect_gap;
  } else if (tw.bPageName) {
    tw.bPageName = 0;
    // An unnamed line after a named one drops one row, matching the extra break in its markup.
    y += pitch;
  }
  move_to(vm, tw.lpMessage, tw.nPageX, y);
  // The markup is appended only after the positions are set, because the tests above read the page
  // as it was before this line.
  textrender::page_buffer_append(tw.szPage, sizeof tw.szPage, markup.c_str());

  // 7. Where the icon and the next line go.
  tw.nPageIconX = tw.nEndX + tw.nPageX;
  // The icon goes at the line's end point, offset by the message's page position.
  tw.nPageIconY = tw.nEndY + y;
  const OrvRect drawn = source_rect(tw.lpMessage);
  tw.nPageNextX = tw.nPageX;
  // The next line starts below the message sprite's height as it is now drawn.
  tw.nPageNextY = y + (drawn.bottom - drawn.top);
}

}  // namespace textwindow
