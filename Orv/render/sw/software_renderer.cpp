// The software peer's table: each entry runs the DibRenderer that open made.
#include "Orv/render/sw/software_renderer.h"

#include "Orv/render/render_state.h"
#include "Orv/render/sw/dib_frame.h"
#include "Orv/render/sw/dib_renderer.h"

namespace {

DibRenderer* dib() {
  return orv_render().dib;
}

void sw_close() {
  dib_renderer_destroy(orv_render().dib);
  orv_render().dib = nullptr;
}

bool sw_open(const RendererSetup& s) {
  sw_close();
  orv_render().dib = dib_renderer_create(s.game_width, s.game_height, s.window_width,
                                         s.window_height, s.device_flags);
  return orv_render().dib != nullptr;
}

RendererCaps sw_caps() {
  return RendererCaps{};  // no textures, no radial blur
}

void sw_clear(uint32_t argb) {
  if (DibRenderer* d = dib()) dib_frame_begin(d, argb);
}

void sw_redraw_whole() {
  if (DibRenderer* d = dib()) dib_frame_whole(d);
}

int32_t sw_draw_sprite(const DrawRequest& request) {
  DibRenderer* d = dib();
  return d ? dib_frame_sprite(d, request) : 0;
}

int32_t sw_draw_crossfade(const DrawRequest& incoming, const DrawRequest& outgoing, float t) {
  DibRenderer* d = dib();
  return d ? dib_frame_crossfade(d, incoming, outgoing, t) : 0;
}

void sw_draw_effect(const FxResult& fx) {
  if (DibRenderer* d = dib()) dib_frame_effect(d, fx);
}

BackBufferView sw_read_back() {
  DibRenderer* d = dib();
  if (!d) return {};
  dib_frame_read(d);
  return BackBufferView{d->back.data(), d->game_w, d->game_h, (d->device_flags & 1) != 0};
}

bool sw_present(PresentFn sink) {
  DibRenderer* d = dib();
  if (!d) return false;
  // A frame that is its clear colour alone goes as that colour, with its clear left unwritten
  // (dib_frame_end): the back buffer is first written by what draws into it or reads it.
  const PresentColourFn colour = orv_render().present_colour;
  const std::vector<OrvRect>& changed = dib_frame_end(d, sink && colour);
  if (d->frame.one_colour) {
    return colour(d->clear_colour, d->game_w, d->game_h, !changed.empty());
  }
  static constexpr OrvRect kNothing{};  // a list of none, which null (all of it) is not
  return !sink ||
         sink(d->back.data(), d->game_w, d->game_h, changed.empty() ? &kNothing : changed.data(),
              static_cast<int32_t>(changed.size()));
}

constexpr Renderer kSoftware{
    .name = "software",
    .open = sw_open,
    .close = sw_close,
    .caps = sw_caps,
    .clear = sw_clear,
    .redraw_whole = sw_redraw_whole,
    .draw_sprite = sw_draw_sprite,
    .draw_crossfade = sw_draw_crossfade,
    .draw_effect = sw_draw_effect,
    .read_back = sw_read_back,
    .present = sw_present,
};

}  // namespace

const Renderer& software_renderer() {
  return kSoftware;
}
