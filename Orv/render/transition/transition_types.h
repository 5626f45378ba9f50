// The drawing of each transition type, and the helpers the exports share with it.
#pragma once

#include <cstdint>
#include <vector>

#include "Orv/render/transition/transition_record.h"

// The callback of a type: 1 fade, 2 soft fade, 3 box, 5 white, 6 mosaic, 10..99 mask; null for
// the others (they end on the next frame).
TransitionCallback transition_callback(int32_t type);

int32_t TransitionFade(ScreenTransition* t);
int32_t TransitionSoftFade(ScreenTransition* t);
int32_t TransitionBox(ScreenTransition* t);
int32_t TransitionWhite(ScreenTransition* t);
int32_t TransitionMosaic(ScreenTransition* t);
int32_t TransitionMask(ScreenTransition* t);

// The mosaic's block size at progress p (0..1): 1 at both ends, 129 in the middle.
int32_t mosaic_block(double p);

// Copies the frame as drawn so far into the capture (alpha made 255: the screen is opaque).
// Nothing when the frame and the capture differ in size.
void screen_transition_capture(ScreenTransition* t);

// Sets the alpha of each capture pixel that has a mask pixel at the same place from the mask's
// first byte m against threshold a (0..255): 255 when m < a, (c - m) x 8 when a <= m < c with
// c = a + 31 (255 when a > 224), else 0. Pixels outside the mask keep their alpha.
void MaskThresholdAlpha(uint32_t* capture, int32_t width, int32_t height, int32_t pitch,
                        const uint32_t* mask, int32_t mask_width, int32_t mask_height,
                        int32_t mask_pitch, int32_t threshold);

// A VKX mask: its base picture read and decoded, the difference applied. Null (one line on
// stderr naming the file) when any of that fails.
ImageObject* load_vkx_mask(const char* name, const std::vector<uint8_t>& bytes);
