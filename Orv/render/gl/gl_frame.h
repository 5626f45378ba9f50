// The GL peer's frames: a frame whose draw requests are those of the frame before is neither
// drawn nor shown again, and a frame that differs from it in part is drawn only where it
// differs; the window keeps the last frame it was given.
//
// On a software GL a whole frame costs some 8-16 ms of processor time however little changed,
// and a game waiting on a line of text asks for the same frame 60 times a second while its
// click-wait icon changes a small cell of it 10 times a second. So each frame is recorded as
// its clear colour and its requests (sprites, cross-fades, full-screen effects, each with every
// parameter this peer draws by, the write counts of its pictures and the game pixels it can
// touch) and, while the game target still holds the last frame, nothing is drawn until the
// frame's present. There the two frames' requests are compared as the software peer compares
// them (dib_damage.h) and the frame is cleared and drawn again inside each rectangle where they
// differ only (a scissor on the game target, which keeps the last frame's pixels around it);
// when they are the same nothing is drawn. Either way the game target ends every frame holding
// the whole frame, so read-backs and the frame dump see what a whole draw shows.
//
// A frame is drawn whole, as it comes, when:
// - the game target does not hold the last frame: the first frame after open or a rebuild of
//   the targets, the frame after one left open or drawn into outside a frame, and the frame
//   after a failed present;
// - the caller asks for it whole (gl_frame_whole: a running screen transition and the frame
//   after it, a change of the window's mode, size, aspect or crop, benchmarks);
// - it has another clear colour than the last.
// A frame being held back is drawn whole at once (the clear and its requests so far, the rest
// as they come) when it is read back before its end, when the camera changes, and when it
// differs from the last frame and has a request that is not drawn in part: one that reads the
// frame or may touch any of it (a full-screen effect, a sprite under a raster wave or radial
// blur, a sprite drawn in model space or repeating its picture, a cross-fade pair).
//
// A frame drawn whole or in part is always shown. A frame that matched is shown again only
// when the window needs it: its pixels were lost (an expose, a restore: RenderState::
// window_lost), its size or the picture's place in it changed, or the widgets over it changed.
//
// Game thread, with the context current; the requests' pictures are borrowed from the sprites
// for the frame being drawn only (the frame draw holds the render-list lock until the present).
#pragma once

#include <cstdint>
#include <vector>

#include "Orv/render/gl/gl_frame_state.h"
#include "Orv/render/renderer.h"

struct GlRenderer;

// Opens a frame cleared to argb (the peer's clear, after any rebuild of the targets).
void gl_frame_begin(GlRenderer* gl, uint32_t argb);
// A sprite, a cross-fade pair and a full-screen effect, with the answers of the peer's draws.
// Outside a frame, or while the target list is drawn (into the temporary target), they are
// drawn at once; outside a frame the next one is then drawn whole.
int32_t gl_frame_sprite(GlRenderer* gl, const DrawRequest& request);
int32_t gl_frame_crossfade(GlRenderer* gl, const DrawRequest& incoming, const DrawRequest& outgoing,
                           float t);
void gl_frame_effect(GlRenderer* gl, const FxResult& fx);
// The open frame is drawn whole from here, or the next when none is open: asked for by the
// frame draw, and before a change that the requests do not carry (the camera).
void gl_frame_whole(GlRenderer* gl);
// A frame being held back is drawn now (the clear and its requests so far): the game target is
// about to be read. Nothing outside a frame.
void gl_frame_flush(GlRenderer* gl);
// The game target no longer holds the last frame (its targets were made again).
void gl_frame_forget(GlRenderer* gl);
// Ends the open frame at its present: true when something was drawn (the frame was drawn
// whole, or in part where it differs from the last), false when it draws the same pixels as
// the last frame and nothing was drawn. Without an open frame (a present of the last frame
// again, with widgets over it) true.
bool gl_frame_end(GlRenderer* gl);

// The scissor of a draw into the current target with no box of its own: the rectangle of the
// frame drawn in part, else none.
void gl_scissor_frame(GlRenderer* gl);
// The scissor of a draw that keeps inside a box of its own (framebuffer pixels of the current
// target, x1 and y1 past its last pixel): the box cut to the rectangle of the frame drawn in part.
// False when nothing of the box is left there (nothing to draw).
bool gl_scissor_box(GlRenderer* gl, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
