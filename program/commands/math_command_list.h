// The math commands (group 0x14): fixed-point arithmetic, curves and noise.
// One line per command: X(id, name, argc, handler, args, result, description); see
// engine/command_list.h.
#pragma once

#define MATH_COMMANDS(X)                                                                         \
  X(0x140000, "random", 2, cmd_random, "lo, hi", "number", "a random number from lo to hi")      \
  X(0x140001, "abs", 1, cmd_abs, "x", "number", "absolute value")                                \
  X(0x140002, "sin", 1, cmd_sin, "angle", "x 10000", "sine of a fixed-point angle (x 10000)")    \
  X(0x140003, "cos", 1, cmd_cos, "angle", "x 10000", "cosine of a fixed-point angle (x 10000)")  \
  X(0x140004, "tan", 1, cmd_tan, "angle", "x 10000", "tangent of a fixed-point angle (x 10000)") \
  X(0x140005, "atan", 1, cmd_atan, "x", "x 10000", "arc tangent, fixed point (x 10000)")         \
  X(0x140006, "log", 1, cmd_log, "x", "x 10000", "natural logarithm, fixed point (x 10000)")     \
  X(0x140007, "log10", 1, cmd_log10, "x", "x 10000", "common logarithm, fixed point (x 10000)")  \
  X(0x140008, "pow", 2, cmd_pow, "base, exponent", "x 10000", "power, fixed point (x 10000)")    \
  X(0x140009, "sqrt", 1, cmd_sqrt, "x", "x 10000", "square root, fixed point (x 10000)")         \
  X(0x14000A, "mul", 2, cmd_mul, "a, b", "x 10000",                                              \
    "product of two fixed-point numbers (x 10000)")                                              \
  X(0x14000B, "div", 2, cmd_div, "a, b", "x 10000",                                              \
    "quotient of two fixed-point numbers (x 10000)")                                             \
  X(0x14000C, "easing_calc", 4, cmd_easing_calc, "type, num, now, max", "number",                \
    "num scaled by the easing curve's rate at now of max")                                       \
  X(0x14000D, "smooth_noise", 1, cmd_smooth_noise, "x", "number",                                \
    "smooth one-dimensional noise at x")                                                         \
  X(0x14000E, "calc_f64", 3, cmd_calc_f64, "op, a, b", "",                                       \
    "a double-precision operation on pairs of TempMemory cells")
