// The particle effects on layer pictures (group 0x03): disintegration into falling pixels, a
// hole burnt into the picture with a glowing wind, and the map-driven disperse and return.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// Lists the particle commands of group 0x03 in one X-macro, so each place that expands it turns
// the same rows into what it needs, such as the command table entries. There are three sets:
// disintegration (init, per-frame updates, an end query); the hole wind, which also has a release
// for its copy of the picture; and the particle layers. For a particle layer index, target init
// must come before layer init, because layer init reads the target's pixels. The emit and force
// maps are read only during updates. The argc of each shown row equals the operands its handler
// pops, as in sp_particle_layer_update's three: index, an unused one and ms.
#define PARTICLE_COMMANDS(X)                                                                     \
  X(0x03006d, "sp_particle_init", 12, cmd_sp_particle_init,                                      \
    "layer, x, y, w, h, total ms, life share, gravity, x speed range, y speed range, wind, "     \
    "unused",                                                                                    \
    "",                                                                                          \
    "breaks the rectangle x, y, w, h of layer's picture into pixels spread over total ms; life " \
    "share, gravity and wind in per mille, speed ranges in pixels")                              \
  X(0x03006e, "sp_particle_update", 1, cmd_sp_particle_update, "ms", "",                         \
    "moves the pixels to elapsed ms and paints them into the picture")                           \
  X(0x03006f, "sp_particle_is_end", 0, cmd_sp_particle_is_end, "", "1 or 0",                     \
    "1 once an update found no pixel left to draw")                                              \
  X(0x030070, "sp_particle_nop", 0, cmd_sp_particle_nop, "", "", "does nothing")                 \
  X(0x030071, "sp_hole_wind_init", 6, cmd_sp_hole_wind_init,                                     \
    "layer, cx, cy, radius, strength, ms", "",                                                   \
    "starts a hole in layer's picture at cx, cy that grows to radius, with a wind of strength, " \
    "for ms")                                                                                    \
  X(0x030072, "sp_hole_wind_update", 1, cmd_sp_hole_wind_update, "ms", "",                       \
    "grows the hole and moves its particles to time ms")                                         \
  X(0x030073, "sp_hole_wind_is_end", 0, cmd_sp_hole_wind_is_end, "", "1 or 0",                   \
    "1 once the updates have run the hole's whole duration")                                     \
  X(0x030074, "sp_hole_wind_release", 0, cmd_sp_hole_wind_release, "", "",                       \
    "frees the hole's copy of the picture and its particles")                                    \
  X(0x030075, "sp_particle_target_init", 6, cmd_sp_particle_target_init,                         \
    "index, layer, x, y, w, h", "",                                                              \
    "particle layer index takes the rectangle x, y, w, h of layer's picture as its target")      \
  X(0x030076, "sp_particle_emit_init", 2, cmd_sp_particle_emit_init, "index, layer", "",         \
    "particle layer index takes layer's picture as its emit map")                                \
  X(0x030077, "sp_particle_force_init", 2, cmd_sp_particle_force_init, "index, layer", "",       \
    "particle layer index takes layer's picture as its force map")                               \
  X(0x030078, "sp_particle_layer_init", 5, cmd_sp_particle_layer_init,                           \
    "index, emission ms, end ms, unused, unused", "",                                            \
    "builds the points of particle layer index from its target: they let go over emission ms "   \
    "and come back from end ms")                                                                 \
  X(0x030079, "sp_particle_layer_update", 3, cmd_sp_particle_layer_update, "index, unused, ms",  \
    "", "moves particle layer index's points to ms and paints them into its target")             \
  X(0x03007a, "sp_particle_layer_is_end", 1, cmd_sp_particle_layer_is_end, "index", "1 or 0",    \
    "1 once an update reached the end time, or for no such index")                               \
  X(0x03007b, "sp_particle_layer_reset", 1, cmd_sp_particle_layer_reset, "index", "",            \
    "empties particle layer index: target, points and maps")                                     \
  X(0x03007c, "sp_particle_layer_restart", 1, cmd_sp_particle_layer_restart, "index", "",        \
    "sets particle layer index's time base back to 0")
