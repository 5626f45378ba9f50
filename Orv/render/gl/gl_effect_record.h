// The record of the GL peer's effects (gl_effects.h says what they are): their programs and the
// raster grid, a member of the peer's record (gl_device.h) apart from the code that uses it.
#pragma once

#include <cstdint>
#include <vector>

#include "Orv/render/gl/gl_sizes.h"
#include "platform/gl_functions.h"

// Bits of GlEffects::loaded.
constexpr uint32_t kGlEffectDraw = 1, kGlEffectRaster = 2, kGlEffectRadialBlur = 4;

// A program with the uniform places of every effect (-1 where a program has none).
struct GlEffectProgram {
  platform::GLuint id = 0;
  platform::GLint texture = -1, color = -1, target_size = -1, flip = -1;
  platform::GLint offset = -1, undulate_x = -1, undulate_y = -1, grid = -1, clip_scale = -1,
                  uv_map = -1;
  platform::GLint texture_width = -1, texture_height = -1, offset_x = -1, offset_y = -1, level = -1;
  platform::GLint tex_size = -1, tex_diff_u = -1;
  platform::GLint transform = -1;  // RADIAL_BLUR: the sprite's model space to clip space
};

struct GlEffects {
  uint32_t loaded = 0;  // kGlEffect* bits
  GlEffectProgram draw2d, raster, radial_blur, bicubic;
  bool has_bicubic = false;
  // The grid's places on the CPU and its GL buffers: `base` holds the undisplaced vertices
  // (for the RASTER program), `moved` the vertices the CPU path rewrites each draw.
  GlGridMesh mesh;
  std::vector<float> moved;
  platform::GLuint grid_vao = 0, grid_base = 0, grid_moved_vao = 0, grid_moved = 0,
                   grid_indices = 0;
  GlEffectProgram grid_program;  // the CPU path's program, built into the library
};
