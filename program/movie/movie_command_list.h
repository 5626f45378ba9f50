// The movie commands of group 0x0b: full-screen movies and movie sprites in layers.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

// clang-format off
#define MOVIE_COMMANDS(X)                                                                              \
  X(0x0b0000, "movie_play", 2, cmd_movie_play, "file, mode", "", "play a full-screen movie (.wmv, then .mpg); the script goes on after it") \
  X(0x0b0001, "msp_set", 8, cmd_msp_set, "file, layer, x, y, z, loop, loop start ms, loop end ms", "1 or 0", "load a movie sprite into a layer and play it, with loop points") \
  X(0x0b0002, "msp_cls", 1, cmd_msp_cls, "layer", "", "clear a movie sprite's layer (-1 all), as sp_cls")            \
  X(0x0b0003, "msp_wait", 1, cmd_msp_wait, "layer", "", "wait until a layer's movie sprite ends (loop off; skip ends it)") \
  X(0x0b0004, "msp_lock", 1, cmd_msp_lock, "layer", "", "set a movie sprite's frame lock")                           \
  X(0x0b0005, "msp_unlock", 1, cmd_msp_unlock, "layer", "", "clear a movie sprite's frame lock")                     \
  X(0x0b0006, "msp_play", 2, cmd_msp_play, "layer, loop", "", "play a layer's movie sprite, looping or not")               \
  X(0x0b0007, "msp_stop", 1, cmd_msp_stop, "layer", "", "stop a layer's movie sprite")                               \
  X(0x0b0008, "movie_set_volume_type", 1, cmd_movie_set_volume_type, "type", "", "how the full-screen movie's volume follows music and movie volumes") \
  X(0x0b0009, "movie_set_volume", 1, cmd_movie_set_volume, "volume", "", "movie volume 0..100; a value outside is held to it") \
  X(0x0b000a, "movie_get_volume", 0, cmd_movie_get_volume, "", "volume", "movie volume 0..100")                       \
  X(0x0b000b, "movie_mute", 1, cmd_movie_mute, "flag", "", "mute the movie sound type")                             \
  X(0x0b000c, "msp_get_state", 1, cmd_msp_get_state, "layer", "state, 0 or -1", "a movie sprite's state: 1 playing, 2 stopped, 6 ended") \
  X(0x0b000d, "msp_set_volume", 2, cmd_msp_set_volume, "layer, volume", "1, 0 or -1", "a movie sprite's volume 0..100; a value outside is held to it")
// clang-format on
