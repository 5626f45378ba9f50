// The software renderer's frames: each is recorded as its draw requests and, while the back
// buffer still holds the last frame, drawn only where the two differ.
//
// A frame opens with its clear (dib_frame_begin) and ends with its present (dib_frame_end).
// Every node of the render list is walked and every request recorded as before; what changes is
// the pixel work: in a frame drawn in part the requests are drawn at its end, clipped to the
// damage (dib_damage.h), onto the last frame's pixels. Requests are drawn as they come, over a
// whole clear, when the frame is drawn whole:
// - the first frame after the renderer opened, and the frame after anything drew into the back
//   buffer outside a frame (a request between a present and the next clear);
// - a frame that the caller asks to be whole (dib_frame_whole: a running screen transition and
//   the frame after it, a change of the window's mode, size, aspect or crop, the frame after a
//   failed present);
// - a frame with a full-screen effect or a sprite with an effect blend, which read or may touch
//   the whole frame;
// - a frame whose back buffer is read before it ends (the requests so far are drawn whole
//   then, and the rest as they come).
// Either way the back buffer ends every frame holding the whole frame, so read-backs
// (thumbnails, screen copies, the transition's capture) see what a whole draw would show.
//
// Game thread, under the render lock. A frame drawn in part uses its requests' pictures at its
// end: the frame draw holds the render-list lock until then, so no sprite can be released in
// between.
#pragma once

#include <cstdint>
#include <vector>

#include "Orv/render/renderer.h"
#include "Orv/render/sw/dib_frame_state.h"

struct DibRenderer;

// Opens a frame cleared to color (renderer clear).
void dib_frame_begin(DibRenderer* dib, uint32_t color);
// A sprite, a cross-fade pair and a full-screen effect of the open frame, with the results of
// draw_sprite_dib and draw_crossfade_dib. Outside a frame they are drawn at once and the next
// frame is drawn whole.
int32_t dib_frame_sprite(DibRenderer* dib, const DrawRequest& request);
int32_t dib_frame_crossfade(DibRenderer* dib, const DrawRequest& incoming,
                            const DrawRequest& outgoing, float t);
void dib_frame_effect(DibRenderer* dib, const FxResult& fx);
// The open frame, or the next when none is open, is drawn whole.
void dib_frame_whole(DibRenderer* dib);
// Makes the back buffer whole for a reader: a frame drawn in part that is still open is drawn
// whole from here on.
void dib_frame_read(DibRenderer* dib);
// Ends the open frame: draws what waited, and gives the rectangles of the frame that differ
// from the frame before (disjoint, inside the frame; the whole frame when drawn whole or when
// no frame was open; none when nothing changed). Valid until the next call.
//
// With keep_one_colour, a frame that is its clear colour alone (nothing drawn over the whole
// clear, nothing read) is left unwritten: DibFrame::one_colour says so, and the clear stays
// pending in the back buffer, written by whatever draws or reads there next (a frame drawn in
// part after it writes it before drawing its damage). The game's first frames are such frames,
// and their back buffer is fresh memory that nothing need touch for them.
const std::vector<OrvRect>& dib_frame_end(DibRenderer* dib, bool keep_one_colour = false);
