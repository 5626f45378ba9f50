#include "Orv/render/render_system.h"

#include <mutex>

#include "Orv/core/error_report.h"
#include "Orv/core/render_lock.h"
#include "Orv/render/effects/fx_record.h"
#include "Orv/render/image_store.h"
#include "Orv/render/last_error.h"
#include "Orv/render/render_list.h"
#include "Orv/render/render_state.h"
#include "Orv/render/sprite.h"
#include "Orv/render/sw/software_renderer.h"
#include "orv/orv.h"
#include "platform/window.h"

namespace {

// The one choice of peer: GL only when asked for and available.
const Renderer& choose_renderer(const RenderParams& params) {
  if ((params.display_flags & kDisplayFlagDirect3D) && params.gl) return *params.gl;
  return software_renderer();
}

// The presentation filter the display flags choose: bit 11 bicubic, bit 10 linear, bit 9 point;
// without any of them the smooth-stretch setting (device flag bit 0) gives linear, else none.
int32_t present_filter(uint32_t display_flags, uint32_t device_flags) {
  if (display_flags & 0x800u) return 3;
  if (display_flags & 0x400u) return 2;
  if (display_flags & 0x200u) return 1;
  return (device_flags & 1u) ? 2 : 0;
}

// The sprite sampling filter: bit 14 linear, bit 13 point; without either the smooth-stretch
// setting gives linear, else none.
int32_t sprite_filter(uint32_t display_flags, uint32_t device_flags) {
  if (display_flags & 0x4000u) return 2;
  if (display_flags & 0x2000u) return 1;
  return (device_flags & 1u) ? 2 : 0;
}

}  // namespace

uint32_t render_system_init(const RenderParams& params, bool* ok) {
  RenderState& st = orv_render();
  render_system_uninit();
  image_pool_init(params.texture_count > 0 ? params.texture_count : 256);
  const Renderer* chosen = &choose_renderer(params);
  RendererSetup setup;
  setup.game_width = params.game_width;
  setup.game_height = params.game_height;
  setup.window_width = params.window_width;
  setup.window_height = params.window_height;
  setup.device_flags = params.device_flags;
  setup.present_filter = present_filter(params.display_flags, params.device_flags);
  setup.sprite_filter = sprite_filter(params.display_flags, params.device_flags);
  bool opened = chosen->open && chosen->open(setup);
  if (!opened && chosen != &software_renderer()) {
    // The GL peer could not start (a program the driver refuses, no memory for a target):
    // the software peer draws instead and the Direct3D bit goes.
    chosen = &software_renderer();
    opened = chosen->open(setup);
  }
  st.renderer = opened ? *chosen : Renderer{};
  st.present_failed = false;
  st.game_w = params.game_width;
  st.game_h = params.game_height;
  st.raster_phase_set = false;
  if (ok) *ok = opened;
  if (opened && chosen == params.gl) return params.display_flags;
  return params.display_flags & ~kDisplayFlagDirect3D;
}

void render_system_uninit() {
  RenderState& st = orv_render();
  sprite_release_all();
  if (st.renderer.close) st.renderer.close();
  st.renderer = Renderer{};
  fx_record_free(st.fullscreen_fx);
  st.fullscreen_fx = nullptr;
  st.fullscreen_fx_list = 0;
  image_pool_uninit();
}

const Renderer* render_renderer() {
  const Renderer& r = orv_render().renderer;
  return r.open ? &r : nullptr;
}

BackBufferView render_back_buffer() {
  const Renderer* r = render_renderer();
  return r ? r->read_back() : BackBufferView{};
}

void render_redraw_whole() {
  const Renderer* r = render_renderer();
  if (r && r->redraw_whole) r->redraw_whole();
}

void render_aspect_crop_set(bool active, int32_t monitor_w, int32_t monitor_h, int32_t picture_w,
                            int32_t picture_h, int32_t game_w, int32_t game_h) {
  RenderState& rs = orv_render();
  rs.crop_active = active;
  rs.monitor_w = monitor_w;
  rs.monitor_h = monitor_h;
  rs.picture_w = picture_w;
  rs.picture_h = picture_h;
  rs.game_w = game_w;
  rs.game_h = game_h;
}

void render_targets_rebuild_soon() {
  orv_render().targets_generation.fetch_add(1);
}

void render_window_lost() {
  orv_render().window_lost.fetch_add(1);
}

// With the GPU renderer, images made from now on are stored in power-of-two sizes (the
// textures made from them follow); the software renderer draws images at their own size, so
// there the flag changes nothing.
void OrvSetPow(int32_t flag) {
  const Renderer* renderer = render_renderer();
  if (!renderer || renderer->draw_sprite == software_renderer().draw_sprite) return;
  image_store_set_pow2(flag != 0);
  render_targets_rebuild_soon();  // the frame target takes a power-of-two side too
}

namespace {

// The active renderer when it keeps textures (the GL peer), else null.
const Renderer* gpu_renderer() {
  const Renderer* renderer = render_renderer();
  if (!renderer || !renderer->caps || renderer->caps().max_texture_side <= 0) return nullptr;
  return renderer;
}

}  // namespace

int32_t Orv3DGetCaps(Orv3DCaps* caps) {
  if (!caps) return 0;
  *caps = Orv3DCaps{};
  const Renderer* renderer = gpu_renderer();
  if (!renderer) return 0;
  const RendererCaps c = renderer->caps();
  caps->max_texture_width = c.max_texture_side;
  caps->max_texture_height = c.max_texture_side;
  caps->pow2_required = c.pow2_textures ? 1 : 0;
  caps->texture_memory = c.texture_memory;
  return 1;
}

int32_t Orv3DDeviceReset(const void* device) {
  const Renderer* renderer = render_renderer();
  // The library's own device: none named, or the renderer OrvGetCore hands out.
  if (!renderer || (device && device != renderer)) return 5;
  return renderer->reset ? renderer->reset() : 4;
}

uint32_t Orv3DGetDisplayMode(uint32_t field, uint32_t adapter) {
  if (!gpu_renderer() || field > 3) return 0;
  if (field == 0) return static_cast<uint32_t>(platform::display_count());
  platform::DisplayMode mode;
  if (adapter > 0x7FFFFFFFu || !platform::display_mode(static_cast<int>(adapter), &mode)) return 0;
  const int32_t value = field == 1 ? mode.width : field == 2 ? mode.height : mode.refresh;
  return static_cast<uint32_t>(value);
}

bool render_frame_draw() {
  RenderState& st = orv_render();
  RenderList* list = render_list_active();
  if (!list) {
    orv_set_last_error(kErrorInvalidHandle);
    return false;
  }
  if (!render_lock_try_enter()) {
    // Another thread holds it: skip this frame. A thread that waits for the player in a dialog
    // while it holds the lock touches nothing of the picture meanwhile, and the dialog must be
    // seen: the last frame is shown again with it (a peer that shows its own frames; the
    // software peer's window thread lays the widgets over its last frame by itself).
    const Renderer& r = st.renderer;
    if (st.dialog_waits_locked.load() > 0 && r.show_overlays_over_held_frame) {
      r.show_overlays_over_held_frame();
    }
    return false;
  }
  const Renderer* renderer = render_renderer();
  if (!renderer) {
    render_lock_leave();
    return false;
  }
  // A peer that redraws only what changed draws these frames whole: a running screen
  // transition (its steps capture and draw the frame) and the frame after it, the frame after
  // a failed present, and the frame after the window's mode, size, aspect or crop changed.
  const bool transition = OrvEffectIs() != 0;
  const uint32_t targets = st.targets_generation.load();
  if (renderer->redraw_whole &&
      (transition || st.transition_drawn || st.present_failed || targets != st.targets_drawn)) {
    renderer->redraw_whole();
  }
  st.transition_drawn = transition;
  st.targets_drawn = targets;
  // A peer that redraws only what changed may draw the frame's requests at its present: the
  // render-list lock is held from the walk to then, so that no sprite (nor its picture) is
  // released in between.
  std::unique_lock<std::recursive_mutex> nodes(st.list_lock, std::defer_lock);
  if (renderer->redraw_whole) nodes.lock();
  if (st.fullscreen_movie.load()) {
    // A full-screen video owns the picture: its frame on black, and nothing of the game.
    renderer->clear(0xFF000000u);
    if (st.draw_movie) st.draw_movie(renderer);
  } else {
    renderer->clear(st.clear_color.load());
    render_list_walk(list, &st.renderer);
    if (st.transition_step) st.transition_step();
  }
  // A failed present is tried again with every frame, each drawn whole: a window or a GL
  // target lost in a mode, size or aspect change comes back as soon as it can be shown again
  // (the GL peer rebuilds its targets in the next frame's clear). One line per run of failures.
  if (renderer->present(st.present)) {
    st.present_failed = false;
  } else {
    if (!st.present_failed) error_report("Present : Error");
    st.present_failed = true;
  }
  render_lock_leave();
  return true;
}
