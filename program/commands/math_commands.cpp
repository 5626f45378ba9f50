/*
 * Handlers for the math commands. Script numbers are fixed point with 10000 as 1.0: an operand is
 * divided by 10000, computed in double, multiplied back and cut by fixed_truncate, which turns
 * NaN, infinities and values outside int32 into INT32_MIN. Each handler sets the VM result and
 * logs to the history log. calc_f64 alone sets no result. It works in place on doubles held in
 * pairs of TempMemory cells, low word then high word, through read_double and write_double.
 */
#include "commands/math_commands.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "commands/math_command_list.h"
#include "engine/command_list.h"
#include "engine/dispatch.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/vm_log.h"
#include "engine/vm_services.h"

namespace engine {

int32_t fixed_truncate(double v) {
  const double t = std::trunc(v);
  // The negated range test also catches NaN: NaN, both infinities and 3e9 all give INT32_MIN,
  // while 2.9 gives 2 and -2.9 gives -2.
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return INT32_MIN;
  return static_cast<int32_t>(t);
}

namespace {

float noise(int32_t n) {
  const uint32_t u = static_cast<uint32_t>(n);
  // The bits of n are mixed in wrapping 32-bit arithmetic, so the same n always gives the same
  // value. h is masked to 31 bits, so it is never negative before scaling.
  const uint32_t m = (u << 13) ^ u;
  const uint32_t h = (m * (m * m * 15731u + 789221u) - 771171059u) & 0x7FFFFFFFu;
  return 1.0f - static_cast<float>(h) * 9.313225746154785e-10f;
}

}  // namespace

int32_t smooth_noise(int32_t x) {
  // Example: x 25000 is 2.5, so i is 2, f is 0.5 and s is 0.5. That gives the midpoint of noise(2)
  // and noise(3), times 10000 and truncated. Negative x floors downward: -5000 gives i -1 and f
  // 0.5.
  const float xf = static_cast<float>(x) / 10000.0f;
  const float fl = std::floor(xf);
  const int32_t i = static_cast<int32_t>(fl);
  const float f = xf - fl;
  const float a = noise(i);
  // i + 1 is taken in unsigned arithmetic, so INT32_MAX wraps instead of overflowing.
  const float b = noise(static_cast<int32_t>(static_cast<uint32_t>(i) + 1u));
  // s is the smoothstep 3f² - 2f³. It is 0 at f 0 and 1 at f 1, so the curve meets each integer
  // point with zero slope.
  const float s = (3.0f - (f + f)) * (f * f);
  const float v = (b - a) * s + a;
  return fixed_truncate(static_cast<double>(v * 10000.0f));
}

namespace {

double scaled(int32_t v) {
  return static_cast<double>(v) / 10000.0;
}

void result(VmContext& vm, int32_t v) {
  vm_set_result(vm, static_cast<uint32_t>(v));
}

uint32_t cmd_random(VmContext& vm) {
  const int32_t lo = vm_pop_int(vm);
  const int32_t hi = vm_pop_int(vm);
  const int32_t r = orv.OrvRandomEx();
  // size is hi - lo + 1 in wrapping unsigned arithmetic: lo 1 and hi 6 give 6, and v is then 1
  // plus r % 6.
  const uint32_t size = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
  // A size of 0 is the full 2^32 range in wrapping arithmetic: every value fits, so r itself.
  const int32_t offset = size == 0 ? r : r % static_cast<int32_t>(size);
  // The sum is taken unsigned so it wraps rather than overflowing int32.
  const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(offset));
  result(vm, v);
  vm_log(kLogHistory, "[%d] random %d, %d", v, lo, hi);
  return 1;
}

uint32_t cmd_abs(VmContext& vm) {
  const int32_t x = vm_pop_int(vm);
  // INT32_MIN has no positive int32, so it comes back unchanged.
  const int32_t v = x == INT32_MIN ? x : (x < 0 ? -x : x);
  result(vm, v);
  vm_log(kLogHistory, "[%d] abs %d", v, x);
  return 1;
}

// The one-operand fixed-point functions.
template <double (*F)(double)>
uint32_t unary(VmContext& vm, const char* name) {
  const int32_t x = vm_pop_int(vm);
  // Example for sin: angle 15708 is 1.5708 radians, whose sine is 0.99999999998; times 10000 that
  // is truncated to 9999. log of 0, or log or sqrt of a negative number, ends as INT32_MIN.
  const int32_t v = fixed_truncate(F(scaled(x)) * 10000.0);
  result(vm, v);
  vm_log(kLogHistory, "[%d] %s %d", v, name, x);
  return 1;
}
double f_sin(double x) {
  return std::sin(x);
}
double f_cos(double x) {
  return std::cos(x);
}
double f_tan(double x) {
  return std::tan(x);
}
double f_atan(double x) {
  return std::atan(x);
}
double f_log(double x) {
  return std::log(x);
}
double f_log10(double x) {
  return std::log10(x);
}
double f_sqrt(double x) {
  return std::sqrt(x);
}
uint32_t cmd_sin(VmContext& vm) {
  return unary<f_sin>(vm, "sin");
}
uint32_t cmd_cos(VmContext& vm) {
  return unary<f_cos>(vm, "cos");
}
uint32_t cmd_tan(VmContext& vm) {
  return unary<f_tan>(vm, "tan");
}
uint32_t cmd_atan(VmContext& vm) {
  return unary<f_atan>(vm, "atan");
}
uint32_t cmd_log(VmContext& vm) {
  return unary<f_log>(vm, "log");
}
uint32_t cmd_log10(VmContext& vm) {
  return unary<f_log10>(vm, "log10");
}
uint32_t cmd_sqrt(VmContext& vm) {
  return unary<f_sqrt>(vm, "sqrt");
}

uint32_t cmd_pow(VmContext& vm) {
  const int32_t a = vm_pop_int(vm);
  const int32_t b = vm_pop_int(vm);
  // The first operand popped is the base: base 20000 and exponent 30000 are 2 and 3, giving 8, so
  // 80000.
  const int32_t v = fixed_truncate(std::pow(scaled(a), scaled(b)) * 10000.0);
  result(vm, v);
  vm_log(kLogHistory, "[%d] pow %d ^ %d", v, a, b);
  return 1;
}

uint32_t cmd_mul(VmContext& vm) {
  const int32_t a = vm_pop_int(vm);
  const int32_t b = vm_pop_int(vm);
  // Example: 15000 times 20000 is 1.5 x 2 = 3, so 30000. Working in double keeps products that
  // would overflow a 32-bit multiply.
  const double product = scaled(b) * scaled(a);
  const int32_t v = fixed_truncate(product * 10000.0);
  result(vm, v);
  vm_log(kLogHistory, "[%d] mul %d * %d", v, a, b);
  return 1;
}

uint32_t cmd_div(VmContext& vm) {
  const int32_t a = vm_pop_int(vm);
  const int32_t b = vm_pop_int(vm);
  // A zero divisor makes an infinity or NaN, which fixed_truncate turns into INT32_MIN; 10000 /
  // 30000 gives 3333.
  const double quotient = scaled(a) / scaled(b);
  const int32_t v = fixed_truncate(quotient * 10000.0);
  result(vm, v);
  vm_log(kLogHistory, "[%d] div %d / %d", v, a, b);
  return 1;
}

// The action system's curves; until it is attached the named curves run linearly.
float easing_rate(uint32_t type, uint32_t now, uint32_t max) {
  // When an attached curve function is present it answers for every type; the lines below apply
  // only without it.
  if (neighbours.layers.easing_rate) return neighbours.layers.easing_rate(type, now, max);
  if (max == 0) return 1.0f;
  // Without it, types 0 to 3 and 16 to 48 run linearly with now clamped to max. Any other type,
  // like a max of 0, gives the full rate 1.
  const bool named = type <= 3 || (type >= 16 && type <= 48);
  if (!named) return 1.0f;
  if (now > max) now = max;
  return static_cast<float>(now) / static_cast<float>(max);
}

uint32_t cmd_easing_calc(VmContext& vm) {
  const uint32_t type = vm_pop(vm);
  const int32_t num = vm_pop_int(vm);
  const uint32_t now = vm_pop(vm);
  const uint32_t max = vm_pop(vm);
  // Example on the linear fallback: num 200 at now 5 of max 10 is 0.5 x 200, so 100.
  const float product = easing_rate(type, now, max) * static_cast<float>(num);
  const int32_t v = fixed_truncate(static_cast<double>(product));
  result(vm, v);
  vm_log(kLogHistory, "[%d] easing_calc %d, num=%d, now=%d, max=%d", v, static_cast<int32_t>(type),
         num, static_cast<int32_t>(now), static_cast<int32_t>(max));
  return 1;
}

uint32_t cmd_smooth_noise(VmContext& vm) {
  const int32_t x = vm_pop_int(vm);
  const int32_t v = smooth_noise(x);
  result(vm, v);
  vm_log(kLogHistory, "[%d] smooth_noise %d", v, x);
  return 1;
}

double read_double(const VmContext& vm, uint32_t index) {
  const Machine& m = machine(vm);
  // The low word is at index and the high word at index + 1; write_double stores them the same
  // way, so each reads back what the other wrote.
  const uint64_t bits = m.tempMem[index] | (uint64_t{m.tempMem[index + 1]} << 32);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

void write_double(VmContext& vm, uint32_t index, double d) {
  Machine& m = machine(vm);
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  m.tempMem[index] = static_cast<uint32_t>(bits);
  m.tempMem[index + 1] = static_cast<uint32_t>(bits >> 32);
}

uint32_t cmd_calc_f64(VmContext& vm) {
  Machine& m = machine(vm);
  const uint32_t op = vm_pop(vm);
  const uint32_t a = vm_pop(vm);
  const uint32_t b = vm_pop(vm);
  // Ops 0 and above 28 return at once, with no index check and no log.
  if (op == 0 || op > 28) return 1;
  constexpr uint32_t kLastPair = kTempMemoryCells - 2;  // 4094: the last index with a pair
  // Only ops 12 and 14 to 18 read b; for every other op b is ignored and its index goes unchecked.
  const bool uses_b = op == 12 || (op >= 14 && op <= 18);
  // An index the script made up never reaches outside TempMemory: the command does nothing.
  if (a > kLastPair || (uses_b && b > kLastPair)) {
    vm_log(kLogMain, "*** ERROR: calc_f64() index over a=%u b=%u", a, b);
    return 1;
  }
  const double A = read_double(vm, a);
  const double B = uses_b ? read_double(vm, b) : 0.0;
  switch (op) {
    case 1:
      // Op 1 reads cell a as a signed int32 and replaces the pair a, a+1 with that number as a
      // double, so 0xFFFFFFFF becomes -1.0.
      write_double(vm, a, static_cast<double>(static_cast<int32_t>(m.tempMem[a])));
      break;
    case 2: {
      const double t = std::trunc(A);
      // Op 2 stores the truncated double as a 64-bit integer across the pair, low word first. NaN
      // or a value outside int64 gives 0x8000000000000000.
      const uint64_t v = (t >= -9223372036854775808.0 && t < 9223372036854775808.0)
                             ? static_cast<uint64_t>(static_cast<int64_t>(t))
                             : 0x8000000000000000ull;
      m.tempMem[a] = static_cast<uint32_t>(v);
      m.tempMem[a + 1] = static_cast<uint32_t>(v >> 32);
      break;
    }
    case 3:
      // Op 3 stores a 32-bit truncation (INT32_MIN when out of range) and clears the high cell.
      m.tempMem[a] = static_cast<uint32_t>(fixed_truncate(A));
      m.tempMem[a + 1] = 0;
      break;
    case 4:
      write_double(vm, a, std::floor(A));
      break;
    case 5:
      // std::round takes halves away from zero: 2.5 gives 3.0 and -2.5 gives -3.0.
      write_double(vm, a, std::round(A));
      break;
    case 6:
      write_double(vm, a, std::sin(A));
      break;
    case 7:
      write_double(vm, a, std::cos(A));
      break;
    case 8:
      write_double(vm, a, std::tan(A));
      break;
    case 9:
      write_double(vm, a, std::atan(A));
      break;
    case 10:
      write_double(vm, a, std::log(A));
      break;
    case 11:
      write_double(vm, a, std::log10(A));
      break;
    case 12:
      write_double(vm, a, std::pow(A, B));
      break;
    case 13:
      write_double(vm, a, std::sqrt(A));
      break;
    case 14:
      write_double(vm, a, A * B);
      break;
    case 15:
      if (B == 0.0) {
        // Division by zero writes -1.0 where the quotient would go and logs to the main log.
        write_double(vm, a, -1.0);
        vm_log(kLogMain, "*** ERROR: calc_f64() div by Zero");
      } else {
        write_double(vm, a, A / B);
      }
      break;
    case 16:
      if (B == 0.0) {
        write_double(vm, a, -1.0);
        vm_log(kLogMain, "*** ERROR: calc_f64() mod by Zero");
      } else {
        write_double(vm, a, std::fmod(A, B));
      }
      break;
    case 17:
      write_double(vm, a, A + B);
      break;
    case 18:
      write_double(vm, a, A - B);
      break;
    case 28:
      write_double(vm, a, 3.141592653589793);
      break;
    default:
      // Ops 19 to 27 clear only cell a; cell a + 1 keeps its old bits.
      m.tempMem[a] = 0;
      break;  // 19 to 27
  }
  return 1;
}

}  // namespace

namespace {
// Constant, and installed at start-up before a game record exists: it belongs to the process.
const CommandEntry kMathCommands[] = {MATH_COMMANDS(COMMAND_ENTRY)};
}  // namespace

const CommandList math_commands = command_list(kMathCommands);

}  // namespace engine
