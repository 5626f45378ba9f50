/*
 * Runs sprite cross-fades. OrvSpriteSetTransition marks the sprites and inserts a render node
 * whose user data is the transition handle's id. On each frame walk, crossfade_callback looks that
 * id up, and crossfade_requests turns timed_progress into two draw requests whose opacities add up
 * to the incoming sprite's alpha. Handles are blocks from OrvMemoryAlloc, registered in the handle
 * table. Cancelling resets a handle's fields but keeps its id, so the handle can be set again, and
 * releasing cancels a set handle before unregistering and freeing it.
 */
#include "Orv/render/effects/crossfade.h"

#include <new>

#include "Orv/core/handle_table.h"
#include "Orv/render/effects/fx_blend.h"
#include "Orv/render/last_error.h"
#include "Orv/render/render_list.h"
#include "Orv/render/render_system.h"
#include "Orv/render/sprite.h"
#include "orv/orv.h"

namespace {

TransitionHandle* handle_from(OrvHandle id) {
  return orv_handles().get_as<TransitionHandle>(id, HandleKind::kTransition);
}

// Keeps the RGB bits and puts alpha in the top byte; any bits of alpha above 8 shift out.
uint32_t with_alpha(uint32_t color, uint32_t alpha) {
  return (color & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

bool crossfade_requests(TransitionHandle* h, DrawRequest* in, DrawRequest* out, float* t) {
  *in = DrawRequest{};
  *out = DrawRequest{};
  bool done = false;
  float progress = timed_progress(h->start, h->duration, OrvtimeGetTime(), &done);
  // Only a running handle becomes finished, and this happens only while its node is being drawn.
  if (done && h->state == 1) h->state = 2;
  *t = progress;
  OrvSprite* si = sprite_from(h->incoming);
  OrvSprite* so = sprite_from(h->outgoing);
  // Either sprite hidden: nothing of the pair this frame.
  if ((si && !si->visible) || (so && !so->visible)) return false;
  if (!si && !so) return false;
  if (si) {
    sprite_draw_request(si, in);
    uint32_t a_in = si->color >> 24;
    // The value is truncated. With alpha 200 at progress 0.5 the incoming sprite gets 100, and the
    // outgoing one gets 200 - 100 = 100.
    uint32_t a_in_now = static_cast<uint32_t>(static_cast<float>(a_in) * progress);
    in->color = with_alpha(si->color, a_in_now);
    // With a duration of 0 the progress is 1 at once, so the outgoing sprite is not drawn at all.
    if (so && h->duration != 0) {
      sprite_draw_request(so, out);
      // The outgoing image takes the incoming sprite's scale, so both images are drawn at the same
      // size.
      out->scale_x = si->scale_x;
      out->scale_y = si->scale_y;
      out->color = with_alpha(so->color, a_in - a_in_now);
    }
  } else {
    // With only the outgoing sprite live, it fades from its own alpha down to 0.
    sprite_draw_request(so, out);
    uint32_t a_out = so->color >> 24;
    out->color =
        with_alpha(so->color, static_cast<uint32_t>(static_cast<float>(a_out) * (1.0f - progress)));
  }
  return true;
}

int32_t crossfade_callback(void*, uintptr_t handle_id) {
  TransitionHandle* h = handle_from(static_cast<OrvHandle>(handle_id));
  // Returning 0 drops the node once its handle has been released.
  if (!h) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  // Kinds other than 1 draw nothing here but keep their node.
  if (h->kind != 1) return 1;
  DrawRequest in, out;
  float t = 0;
  const Renderer* renderer = render_renderer();
  if (renderer && crossfade_requests(h, &in, &out, &t)) renderer->draw_crossfade(in, out, t);
  // The node stays after the fade finishes; only cancelling removes it, so the incoming sprite is
  // drawn from here at full opacity.
  return 1;
}

extern "C" {

OrvHandle OrvSpriteCreateTransitionHandle(void) {
  void* block = OrvMemoryAlloc(sizeof(TransitionHandle), 1);
  if (!block) {
    orv_set_last_error(kErrorAccessDenied);
    return 0;
  }
  auto* h = new (block) TransitionHandle;
  h->id = orv_handles().add(HandleKind::kTransition, h);
  if (!h->id) {
    OrvMemoryFree(block);
    orv_set_last_error(kErrorAccessDenied);
    return 0;
  }
  orv_set_last_error(0);
  return h->id;
}

OrvBool OrvSpriteCancelTransition(OrvHandle id) {
  TransitionHandle* h = handle_from(id);
  // A list of 0 means the handle was never set or has already been cancelled.
  if (!h || !h->list) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  // Clearing the mark lets the incoming sprite's own node draw it again.
  if (OrvSprite* in = sprite_from(h->incoming)) in->transition_mark = 0;
  if (sprite_from(h->outgoing)) OrvSpriteRelease(h->list, h->outgoing);
  // The node was inserted with the handle id as its key, so the handle id is what removes it.
  render_node_remove_locked(render_list_from(h->list), id);
  *h = TransitionHandle{};
  // The reset clears the id, so it is restored to keep the handle registered and reusable.
  h->id = id;
  return 1;
}

OrvBool OrvSpriteReleaseTransitionHandle(OrvHandle id) {
  TransitionHandle* h = handle_from(id);
  if (!h) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  // Only a set handle is cancelled before it is unregistered and its block freed.
  if (h->state != 0) OrvSpriteCancelTransition(id);
  orv_handles().remove(id, HandleKind::kTransition);
  OrvMemoryFree(h);
  return 1;
}

OrvBool OrvSpriteSetTransition(OrvHandle list, OrvHandle incoming, OrvHandle outgoing, int32_t kind,
                               uint32_t start, uint32_t duration, OrvHandle id) {
  TransitionHandle* h = handle_from(id);
  if (!h) {
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  OrvSprite* si = sprite_from(incoming);
  OrvSprite* so = sprite_from(outgoing);
  if (!si && !so) {
    orv_set_last_error(kErrorInvalidFunction);
    return 0;
  }
  // Setting a handle that is already in use cancels it first, which releases its earlier outgoing
  // sprite.
  if (h->state != 0) OrvSpriteCancelTransition(id);
  h->start = start;
  h->state = 1;
  h->list = list;
  // Ids of sprites that are not live are stored as 0, so the callback treats that side as absent.
  h->incoming = si ? incoming : 0;
  h->kind = kind;
  h->duration = duration;
  h->minus_one = -1;
  h->outgoing = so ? outgoing : 0;
  if (si) si->transition_mark = kind;
  if (so) so->transition_mark = kind;
  OrvHandle node = 0;
  // With both sprites, the node goes next to the incoming sprite at its priority. With only the
  // outgoing sprite, it goes next to that one. With only the incoming sprite, it is a plain insert
  // at that sprite's priority.
  if (si && so) {
    node = OrvRenderInsertNext(list, id, crossfade_callback, si->priority, incoming);
  } else if (si) {
    node = OrvRenderInsert(list, id, crossfade_callback, si->priority);
  } else {
    node = OrvRenderInsertNext(list, id, crossfade_callback, so->priority, outgoing);
  }
  if (!node) {
    // No node (a bad list or no memory): the marked sprites would vanish with nothing drawing
    // them, so the handle is left unset and the call fails.
    if (si) si->transition_mark = 0;
    if (so) so->transition_mark = 0;
    *h = TransitionHandle{};
    h->id = id;
    orv_set_last_error(kErrorInvalidHandle);
    return 0;
  }
  orv_set_last_error(0);
  return 1;
}

int32_t OrvSpriteGetTransitionState(OrvHandle id) {
  TransitionHandle* h = handle_from(id);
  // 3 tells an unknown id apart from an unset handle (0).
  return h ? h->state : 3;
}

}  // extern "C"
