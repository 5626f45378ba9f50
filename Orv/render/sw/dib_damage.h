// Where two frames of the software renderer can differ, found from what each was asked to draw.
//
// A frame is its clear colour and its draw requests in order (DibOp): sprites, cross-fades and
// full-screen effects, each with the parameters this renderer draws by, the identity and
// write count of its pictures (DibImageKey) and the rectangle of frame pixels it can touch.
// Callbacks decide what is drawn and pixels change without any sprite property changing
// (reveals, movies, pixel operations, cells), so the comparison is of these requests, never of
// properties: a pixel can differ between two frames only inside the bounds of a request that is
// not the same in both, or that only one of them has. Outside those bounds every pixel sees
// the same requests in the same order over the same clear colour, so it comes out the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Orv/render/effects/fx_result.h"
#include "Orv/render/renderer.h"
#include "orv/types.h"

// What a request's picture holds: the slot and storage behind it and the slot's write count,
// which every pixel write moves on (image_mark_changed) and a new picture in the slot too.
struct DibImageKey {
  const void* slot = nullptr;
  const uint32_t* pixels = nullptr;
  uint32_t revision = 0;
  int32_t width = 0, height = 0, pitch = 0;
};

enum class DibOpKind : uint8_t { kSprite, kCrossfade, kEffect };

// One draw request as the frame saw it. The requests' picture pointers are borrowed for the
// frame being drawn only, and their effect pointers are left null (the effect is kept here);
// the keys and bounds are what later frames compare against.
struct DibOp {
  DibOpKind kind = DibOpKind::kSprite;
  DrawRequest in, out;  // out: a cross-fade's outgoing side
  FxResult fx;          // the sprite's effect blend (in.fx points here) or the full-screen effect
  bool has_fx = false;
  float t = 0;       // a cross-fade's progress, as drawn
  uint32_t mix = 0;  // and the weight of the incoming picture it gives, 0..255, as compared
  DibImageKey in_key, out_key;
  OrvRect bounds{};    // the frame pixels it can touch; empty (all 0) when none
  bool whole = false;  // it reads the frame or may touch all of it: the frame is drawn whole
};

struct DibFrameLog {
  uint32_t clear = 0;
  std::vector<DibOp> ops;
};

// The key of an image (all 0 for none or one without pixels).
DibImageKey dib_image_key(const ImageObject* image);

// The record of a sprite request (its effect blend kept in the op, has_fx set when it has one)
// and of a cross-fade pair at progress t (drawn without effect blends; mix is the 8-bit weight
// of the incoming picture that t gives), with their pictures' keys; bounds and whole are the
// caller's.
DibOp dib_sprite_op(const DrawRequest& request);
DibOp dib_crossfade_op(const DrawRequest& incoming, const DrawRequest& outgoing, float t);

// Whether two requests draw the same pixels: same kind, same pictures at the same write count,
// and the same parameters as far as this renderer draws them (the GL-only fields of a request
// are left out).
bool dib_op_same(const DibOp& a, const DibOp& b);

// The damage between two frames of width x height: rectangles inside the frame, none
// overlapping another, covering the bounds of every request that is not matched by the same
// request in the other frame. Requests are matched in order: the common run at the start, the
// common run at the end, and between them pair by pair when both frames have as many there.
// A different clear colour, or damage that would cover most of the frame anyway, gives the
// whole frame as one rectangle; identical frames give none. rects is emptied first.
// `same` tells whether two requests draw the same pixels: a renderer that draws by more of a
// request than this one does passes its own.
using DibOpSameFn = bool (*)(const DibOp& a, const DibOp& b);
void dib_damage(const DibFrameLog& before, const DibFrameLog& now, int32_t width, int32_t height,
                std::vector<OrvRect>* rects, DibOpSameFn same = dib_op_same);

// Adds r to a set of rectangles that do not overlap, merging it with every rectangle it
// overlaps or nearly touches into their bounding box, until none overlap. Empty r: nothing.
void dib_rects_add(std::vector<OrvRect>* rects, OrvRect r);
