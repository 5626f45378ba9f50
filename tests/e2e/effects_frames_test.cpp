// The real Velmora playing moving pictures headless (dummy drivers, a 640 x 480 " VGA" screen)
// on the fixed-step clock with a fixed random seed: an action move, an .ani program, a screen
// shake, snow, a flush and a particle layer, one after the other, every frame dumped. Each is
// checked on its frames against positions and colours worked out here from the formulas, with
// the random numbers drawn here from the same generators and seed; a second run gives the same
// frames byte for byte.
//
// No frame time is written down: a scene's start is the one frame time at which its formula
// explains every frame it shows (so a start-up that takes a frame more changes nothing here).
// The script keeps the time of its end in its persistent memory; the frames from then on are
// the program closing, as many as the machine takes, and are not the scene's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/image_codec.h"
#include "support/ani_bytes.h"
#include "support/game_folder.h"

using testsupport::GameFolder;
using testsupport::GameFolderOptions;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kSeed = 20240611;
constexpr int32_t kW = 640, kH = 480;
constexpr uint32_t kBlack = 0xFF000000u;

// Opaque colours as the software renderer draws them over black (channel c: ((c 255) >> 8)
// 254 >> 8, so 255 gives 252).
constexpr uint32_t kRed = 0xFFFC0000u, kGreen = 0xFF00FC00u, kBlue = 0xFF0000FCu,
                   kWhite = 0xFFFCFCFCu;

struct Frame {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, alpha forced to 0xFF
  uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Frame decode(const std::string& bytes) {
  platform::DecodedPixels d;
  std::string error;
  Frame f;
  EXPECT_TRUE(platform::png_decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), {},
                                   &d, &error))
      << error;
  f.width = d.width;
  f.height = d.height;
  f.pixels.assign(d.pixels.begin(), d.pixels.end());
  for (uint32_t& p : f.pixels) p |= 0xFF000000u;
  return f;
}

std::string png_of(int32_t w, int32_t h, const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> png;
  EXPECT_TRUE(platform::png_encode(pixels.data(), w, h, true, &png));
  return std::string(png.begin(), png.end());
}

// ---- the generators, as their formulas give them ----

// The library's random table: x := x 214013 + 2531011 from the seed, value (x >> 16) & 0x7FFF,
// 2,048 of them dealt in order.
std::vector<uint32_t> random_table() {
  std::vector<uint32_t> t(2048);
  uint32_t x = kSeed;
  for (uint32_t& v : t) {
    x = x * 214013u + 2531011u;
    v = (x >> 16) & 0x7FFF;
  }
  return t;
}

// sin(2 pi i / 512) rounded to six decimals, pi taken as 3.141592.
float sine512(uint32_t i) {
  const double v = std::sin(2.0 * 3.141592 * (i & 511) / 512.0);
  return static_cast<float>(std::round(v * 1e6) / 1e6);
}

// ---- the scene ----

constexpr const char* kScript =
    ".stamp 1\n"
    "start:\n"
    // An action move: red, layer 2 at (100, 300), 200 to the right over 500 ms.
    "  call sp_set_ex(file\"RED\", 2, 100, 300, 0)\n"
    "  call run(0, 0, 0)\n"
    "  call action_straight(0, 2, 200, 0, 0, 500)\n"
    "  call action_run(0, -1)\n"
    "  call wait(600, 0)\n"
    "  call action_clear(0)\n"
    "  call sp_cls(2)\n"
    "  call run(0, 0, 0)\n"
    // An .ani program: green, layer 1 at (100, 200), 160 to the right over 400 ms.
    "  call sp_set_ex(file\"GREEN\", 1, 100, 200, 0)\n"
    "  call run(0, 0, 0)\n"
    "  call sp_set_anime(1, file\"MOVE\", 0)\n"
    "  call wait(500, 0)\n"
    "  call sp_cls(1)\n"
    "  call run(0, 0, 0)\n"
    // A timed shake across, amplitude 10 over 300 ms, one offset for every layer: blue, layer
    // 3 at (300, 100). The shake holds the script.
    "  call sp_set_ex(file\"BLUE\", 3, 300, 100, 0)\n"
    "  call run(0, 0, 0)\n"
    "  call shake(1, 10, 300, 2)\n"
    "  call sp_cls(3)\n"
    "  call run(0, 0, 0)\n"
    // Snow of 4 x 4 white flakes, the widest drift, six of them falling.
    "  call snow(file\"DOT\", 0, 512, 6)\n"
    "  call wait(1000, 0)\n"
    "  call effect_stop(4, 0)\n"
    "  call wait(50, 0)\n"
    // A flush of #204080 for 200 ms; it holds the script.
    "  call flush(0x20, 0x40, 0x80, 200)\n"
    "  call wait(50, 0)\n"
    // A particle layer: two points of a 256 x 256 picture in layer 5 at (320, 200), released at
    // once (emit map blue 255), pushed by a mid-grey force map, updated every 10 ms to 900.
    "  call sp_set_ex(file\"EMIT\", 6, 0, 0, 0)\n"
    "  call sp_set_ex(file\"FORCE\", 7, 0, 0, 0)\n"
    "  call sp_set_ex(file\"POINTS\", 5, 320, 200, 0)\n"
    "  call sp_particle_target_init(0, 5, 0, 0, 256, 256)\n"
    "  call sp_particle_emit_init(0, 6)\n"
    "  call sp_particle_force_init(0, 7)\n"
    "  call sp_particle_layer_init(0, 100, 500, 0, 0)\n"
    "  call sp_cls(6)\n"
    "  call sp_cls(7)\n"
    "  call run(0, 0, 0)\n"
    "  mov r1, 0\n"
    "ploop:\n"
    "  call sp_particle_layer_update(0, 0, r1)\n"
    "  call wait_frame\n"
    "  add r1, 10\n"
    "  mov r3, r1\n"
    "  le r3, 900\n"
    "  jz pdone, r3\n"
    "  jmp ploop\n"
    "pdone:\n"
    "  call wait(100, 0)\n"
    "  call time_get_time -> r5\n"
    "  mov r4, 0\n"
    "  mov s[r4], r5\n"
    "  end\n";

constexpr int32_t kPointsX = 320, kPointsY = 200, kMap = 256;
constexpr uint32_t kPointA = 0xFFFFFF00u, kPointB = 0xFF00FFFFu;

// A game run that writes a PNG file every frame takes about 8 s on an idle machine and up to
// three minutes on two cores that busy programs share; the bound only ends a run that hangs.
constexpr int kRunBoundS = 300;

// The persistent memory's cell n in system.dat.
std::optional<uint32_t> system_cell(const std::string& sys, size_t n) {
  const size_t at = 3770 + n * 4;
  if (sys.size() < at + 4) return std::nullopt;
  return uint32_t(uint8_t(sys[at])) | uint32_t(uint8_t(sys[at + 1])) << 8 |
         uint32_t(uint8_t(sys[at + 2])) << 16 | uint32_t(uint8_t(sys[at + 3])) << 24;
}

// One run of the scene; the frames stay in the folder while the run object lives.
struct SceneRun {
  GameFolder game;
  std::map<uint32_t, std::string> frames;  // frame time -> PNG file, the scene's only
  uint32_t end = 0;                        // the frame time at which the script ended
  std::string output;
  explicit SceneRun(const GameFolderOptions& o) : game(o) {}
};

std::unique_ptr<SceneRun> run_scene() {
  GameFolderOptions o;
  o.comments = " VGA";
  o.script = kScript;
  auto run = std::make_unique<SceneRun>(o);
  const GameFolder& game = run->game;
  fs::create_directories(game / "data");
  auto square = [&](const char* name, uint32_t argb) {
    testsupport::write_file(game / (std::string("data/") + name + ".png"),
                            png_of(32, 32, std::vector<uint32_t>(32 * 32, argb)));
  };
  square("RED", 0xFFFF0000u);
  square("GREEN", 0xFF00FF00u);
  square("BLUE", 0xFF0000FFu);
  testsupport::write_file(game / "data/DOT.png", png_of(4, 4, std::vector<uint32_t>(16, ~0u)));
  std::vector<uint32_t> points(kMap * kMap, 0);
  points[100 * kMap + 100] = kPointA;
  points[120 * kMap + 150] = kPointB;
  testsupport::write_file(game / "data/POINTS.png", png_of(kMap, kMap, points));
  testsupport::write_file(game / "data/EMIT.png",
                          png_of(kMap, kMap, std::vector<uint32_t>(kMap * kMap, 0xFF0000FFu)));
  testsupport::write_file(game / "data/FORCE.png",
                          png_of(kMap, kMap, std::vector<uint32_t>(kMap * kMap, 0xFF808080u)));
  testsupport::AniBytes ani;
  ani.op(0, {160, 0, 0, 400});  // a linear move
  ani.op(1, {-1});              // and an endless wait, so the program holds its end state
  testsupport::write_file(game / "data/MOVE.ani", ani.file(0));

  const std::string dump = game / "frames";
  fs::create_directories(dump);
  const auto r = game.run({},
                          {{"VELMORA_MSGBOX_ANSWERS", "7"},
                           {"VELMORA_FIXED_STEP_MS", "10"},
                           {"VELMORA_RANDOM_SEED", std::to_string(kSeed)},
                           {"VELMORA_FRAME_DUMP", dump}},
                          kRunBoundS);
  run->output = r.output;
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.output.find("load error"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
  const auto end = system_cell(read_bytes(game.save() + "/system.dat"), 0);
  EXPECT_GT(end.value_or(0), 0u) << "the script's end time is not in system.dat\n" << r.output;
  run->end = end.value_or(0);
  // The frame of the end itself may be shown or not before the program closes.
  for (const auto& entry : fs::directory_iterator(dump)) {
    const std::string name = entry.path().filename().string();  // frame-T.png
    const auto t = static_cast<uint32_t>(std::stoul(name.substr(6)));
    if (t < run->end) run->frames[t] = entry.path().string();
  }
  return run;
}

// The left edge of the 32-pixel run of `colour` in row y; none when the colour is absent.
// A run of another length fails the test.
std::optional<int32_t> square_at(const Frame& f, int32_t y, uint32_t colour) {
  int32_t first = -1, count = 0;
  for (int32_t x = 0; x < f.width; ++x) {
    if (f.at(x, y) != colour) continue;
    if (first < 0) first = x;
    ++count;
  }
  if (first < 0) return std::nullopt;
  EXPECT_EQ(count, 32) << "at " << first;
  return first;
}

// The start s among the frame times at which x(T - s) explains every frame that shows the
// square (before s the square stands at x(0)); fails when none or several do.
uint32_t aligned_start(const std::map<uint32_t, int32_t>& shown,
                       const std::function<int32_t(int64_t)>& x_at, const char* what) {
  std::vector<uint32_t> starts;
  for (const auto& [s, unused] : shown) {
    bool all = true;
    for (const auto& [t, x] : shown) all = all && x == x_at(int64_t{t} - int64_t{s});
    if (all) starts.push_back(s);
  }
  EXPECT_EQ(starts.size(), 1u) << what << ": the frames fit " << starts.size() << " starts";
  return starts.empty() ? 0 : starts.front();
}

// The software renderer's alpha blend of colour s with alpha a over black (sprite colour
// white): m = (255 a) >> 8, channel c gives (((c 255) >> 8) m) >> 8.
uint32_t over_black(uint32_t s, uint32_t a) {
  const uint32_t m = (255 * a) >> 8;
  uint32_t out = kBlack;
  for (int shift = 0; shift < 24; shift += 8) {
    out |= ((((s >> shift) & 0xFF) * 255 >> 8) * m >> 8) << shift;
  }
  return out;
}

// ---- the particle layer, as its update works it out ----

struct Point {
  float ox, oy, oz = 0, x, y, z = 0, tx = 0, ty = 0, tz = 0;
  uint32_t rgb;
  uint8_t alpha = 255, released = 0;
  float release = 0, flight = 0;
};

float clamp01(float v) {
  return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

// The 256 x 256 target's pixels after the updates at 0, 10, ..., 900 ms.
std::vector<uint32_t> particle_pixels() {
  std::mt19937 mt(kSeed);
  auto uniform = [&](float a, float b) {
    return a + (b - a) * (static_cast<float>(mt() >> 8) * (1.0f / 16777216.0f));
  };
  std::vector<uint32_t> pixels(kMap * kMap, 0);
  pixels[100 * kMap + 100] = kPointA;
  pixels[120 * kMap + 150] = kPointB;
  std::vector<Point> points = {{100, 100, 0, 100, 100, 0, 0, 0, 0, kPointA & 0xFFFFFF},
                               {150, 120, 0, 150, 120, 0, 0, 0, 0, kPointB & 0xFFFFFF}};
  const float emission = 100 * 0.001f, end = 500 * 0.001f, back = end - emission;
  // Force map mid-grey: 128 / 255 x 2 - 1 in both directions.
  const float g = static_cast<float>(0x80) / 255.0f * 2.0f - 1.0f;
  for (uint32_t ms = 0; ms <= 900; ms += 10) {
    const float t = static_cast<float>(ms) * 0.001f;
    const float progress = clamp01(t / emission);
    const bool finished = t >= end;
    for (Point& p : points) {
      // Emit map blue 255: a point lets go in the first update.
      const bool go = finished ? progress * 255.0f >= 255.0f : 255.0f >= (1.0f - progress) * 255.0f;
      if (!p.released && go) {
        p.released = 1;
        p.release = t;
        const float dx = (g + uniform(-0.2f, 0.2f)) * 200.0f;
        const float dy = (g + uniform(-0.2f, 0.2f)) * 200.0f;
        const float dz = uniform(-0.2f, 0.2f) * 200.0f;
        p.tx = p.ox + dx;
        p.ty = p.oy + dy;
        p.tz = p.oz + dz;
        p.flight = (end - t) * (uniform(0.0f, 0.8f) + 0.2f);
      }
      if (!p.released) continue;
      if (!finished) {
        const float flown = t - p.release;
        const float q = p.flight > 0.0f ? clamp01(flown / p.flight) : 1.0f;
        p.x = p.ox + (p.tx - p.ox) * q;
        p.y = p.oy + (p.ty - p.oy) * q;
        p.z = p.oz + (p.tz - p.oz) * q;
        float a = 1.0f;
        if (flown > p.flight - 0.1f) a = clamp01((p.flight - flown) / 0.1f);
        p.alpha = static_cast<uint8_t>(255.0f * a);
      } else {
        const float q = clamp01((t - end) / back);
        p.x = p.tx + (p.ox - p.tx) * q;
        p.y = p.ty + (p.oy - p.ty) * q;
        p.z = p.tz + (p.oz - p.tz) * q;
        p.alpha = static_cast<uint8_t>(255.0f * q);
      }
    }
    for (const Point& p : points) {
      if (p.alpha == 0) continue;
      const float fx = p.x + p.z * 0.5f, fy = p.y + p.z * 0.5f;
      if (!(fx > -1.0f && fy > -1.0f)) continue;
      const int32_t x = static_cast<int32_t>(fx), y = static_cast<int32_t>(fy);
      if (x >= kMap || y >= kMap) continue;
      pixels[size_t(y) * kMap + size_t(x)] = uint32_t{p.alpha} << 24 | p.rgb;
    }
  }
  return pixels;
}

// ---- snow, as its command and update work it out ----

struct Flake {
  int32_t start_x, start_y, target_x, bottom;
  uint32_t fall_start, fall_time, sway;
};

// The six falling flakes' top-left corners in every frame from the start s on, by frame time.
std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>> flake_corners(uint32_t s,
                                                                           uint32_t first_draw,
                                                                           uint32_t last_frame) {
  const std::vector<uint32_t> table = random_table();
  std::vector<Flake> flakes(6);
  uint32_t k = first_draw;
  for (Flake& f : flakes) {
    f.sway = table[k++] & 511;
    f.target_x = static_cast<int32_t>(table[k++] % (kW + kW / 2)) - (kW / 2) / 2;
    f.start_x = f.target_x - 512;
    f.start_y = -(static_cast<int32_t>(table[k++] % (2 * kH)) + 4);
    f.bottom = kH + 4;
    f.fall_time = static_cast<uint32_t>(f.bottom - f.start_y);  // speed 1, drift 512
    f.fall_start = s;
  }
  std::map<uint32_t, std::vector<std::pair<int32_t, int32_t>>> out;
  for (uint32_t now = s + 10; now <= last_frame; now += 10) {
    for (Flake& f : flakes) {
      const uint32_t e = std::min(now - f.fall_start, f.fall_time);
      const float r = static_cast<float>(e) / static_cast<float>(f.fall_time);
      const uint32_t phase = f.sway & 511;
      f.sway += 1;
      const int32_t oy = static_cast<int32_t>(static_cast<float>(f.bottom - f.start_y) * r);
      const int32_t sway = static_cast<int32_t>(sine512(phase) * -50.0f);
      const int32_t ox =
          static_cast<int32_t>(static_cast<float>(f.target_x - f.start_x) * r) - sway;
      out[now].emplace_back(f.start_x + ox, f.start_y + oy);
      if (e == f.fall_time) f.fall_start = now;
    }
  }
  return out;
}

TEST(EffectsEndToEnd, MovesShakeSnowFlushAndParticlesFollowTheirFormulasAndRepeat) {
  const auto first = run_scene();
  const auto second = run_scene();
  ASSERT_GT(first->frames.size(), 300u);

  // Two runs, the same scene: it ends at the same time, with the same frames before it, byte
  // for byte.
  ASSERT_EQ(first->end, second->end) << "the script's end";
  for (const auto& [t, path] : first->frames) {
    const auto other = second->frames.find(t);
    ASSERT_TRUE(other != second->frames.end()) << "no frame at " << t << " in the second run\n"
                                               << second->output;
    ASSERT_TRUE(read_bytes(path) == read_bytes(other->second))
        << "frame " << t << " differs between the runs";
  }
  for (const auto& [t, path] : second->frames) {
    ASSERT_TRUE(first->frames.count(t)) << "no frame at " << t << " in the first run\n"
                                        << first->output;
  }

  std::map<uint32_t, int32_t> red, green, blue;
  std::map<uint32_t, std::set<std::pair<int32_t, int32_t>>> white;  // lit pixels by frame
  std::vector<uint32_t> flushed;
  const uint32_t flush = over_black(0x204080, 255);
  Frame last;
  for (const auto& [t, path] : first->frames) {
    Frame f = decode(read_bytes(path));
    ASSERT_EQ(f.width, kW);
    if (auto x = square_at(f, 315, kRed)) red[t] = *x;
    if (auto x = square_at(f, 215, kGreen)) green[t] = *x;
    if (auto x = square_at(f, 115, kBlue)) blue[t] = *x;
    if (std::all_of(f.pixels.begin(), f.pixels.end(), [&](uint32_t p) { return p == flush; })) {
      flushed.push_back(t);
    }
    std::set<std::pair<int32_t, int32_t>> lit;
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        if (f.at(x, y) == kWhite) lit.emplace(x, y);
      }
    }
    if (!lit.empty()) white[t] = std::move(lit);
    last = std::move(f);
  }

  // Each square is seen for its whole scene.
  EXPECT_GE(red.size(), 55u);
  EXPECT_GE(green.size(), 45u);
  EXPECT_GE(blue.size(), 29u);

  // The action: linear, trunc((200 + 0.5) r) with r = min(t, 500) / 500; its first step comes
  // in the frame after the one that started it.
  const uint32_t action = aligned_start(
      red,
      [](int64_t t) {
        const float r =
            t <= 0 ? 0.0f : std::min(1.0f, static_cast<float>(std::min<int64_t>(t, 500)) / 500.0f);
        return 100 + static_cast<int32_t>((200.0f + 0.5f) * r);
      },
      "action");
  EXPECT_EQ(red.begin()->second, 100);
  EXPECT_EQ(red.rbegin()->second, 300);
  EXPECT_EQ(red.at(action + 250), 100 + 100) << "trunc(200.5 x 0.5)";

  // The .ani move: trunc(160 min(1, e / 400)) from the frame that started it.
  const uint32_t ani = aligned_start(
      green,
      [](int64_t t) {
        const float k = t <= 0 ? 0.0f : std::min(1.0f, static_cast<float>(t) / 400.0f);
        return 100 + static_cast<int32_t>(160.0f * k);
      },
      "ani");
  EXPECT_GT(ani, action);
  EXPECT_EQ(green.rbegin()->second, 260);
  EXPECT_EQ(green.at(ani + 100), 100 + 40);

  // The shake: in frame k after its start, range trunc((1 - e / 300) 20) (at least 1) and the
  // offset table[k - 1] mod range - range / 2.
  const std::vector<uint32_t> table = random_table();
  const uint32_t shake = aligned_start(
      blue,
      [&](int64_t e) {
        if (e <= 0 || e >= 300) return 300;
        const float left = 1.0f - static_cast<float>(e) / 300.0f;
        const float r = left * 2.0f * 10.0f;
        const uint32_t range = r >= 1.0f ? static_cast<uint32_t>(r) : 1;
        const uint32_t value = table[static_cast<size_t>(e / 10 - 1)];
        return 300 + static_cast<int32_t>(value % range) - static_cast<int32_t>(range >> 1);
      },
      "shake");
  EXPECT_GT(shake, ani);
  std::set<int32_t> offsets;
  for (const auto& [t, x] : blue) offsets.insert(x - 300);
  EXPECT_GT(offsets.size(), 5u) << "the square moves about";

  // Snow: the shake drew 29 numbers (one a frame from 10 to 290 ms); each of the 255 flakes
  // then draws its sway, target x and start y. The six that fall are the white pixels, and
  // nothing else is.
  ASSERT_FALSE(white.empty());
  const uint32_t last_white = white.rbegin()->first;
  std::vector<uint32_t> snow_starts;
  for (uint32_t s = shake + 300; s < white.begin()->first; s += 10) {
    const auto corners = flake_corners(s, 29, last_white);
    bool all = true;
    for (const auto& [t, cs] : corners) {
      std::set<std::pair<int32_t, int32_t>> expect;
      for (const auto& [cx, cy] : cs) {
        for (int32_t y = cy; y < cy + 4; ++y) {
          for (int32_t x = cx; x < cx + 4; ++x) {
            if (x >= 0 && y >= 0 && x < kW && y < kH) expect.emplace(x, y);
          }
        }
      }
      const auto it = white.find(t);
      all = all && (it == white.end() ? expect.empty() : it->second == expect);
    }
    if (all) snow_starts.push_back(s);
  }
  ASSERT_EQ(snow_starts.size(), 1u) << "the flakes fit " << snow_starts.size() << " starts";
  EXPECT_GT(white.size(), 60u);

  // The flush: 200 ms of #204080 over everything, twenty frames in a row.
  ASSERT_EQ(flushed.size(), 20u);
  EXPECT_EQ(flushed.back() - flushed.front(), 190u);
  EXPECT_GT(flushed.front(), last_white);

  // The particle layer after its last update: every pixel of the target as worked out, over
  // black. The points fly in x, y and z and come home.
  const std::vector<uint32_t> pixels = particle_pixels();
  size_t wrong = 0, trail = 0;
  for (int32_t y = 0; y < kMap; ++y) {
    for (int32_t x = 0; x < kMap; ++x) {
      const uint32_t p = pixels[size_t(y) * kMap + size_t(x)];
      const uint32_t want = over_black(p & 0xFFFFFF, p >> 24);
      wrong += last.at(kPointsX + x, kPointsY + y) != want;
      trail += (p >> 24) != 0 && y != 100 && y != 120;
    }
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_GT(trail, 10u) << "the points left their rows on the way";
  EXPECT_EQ(last.at(kPointsX + 100, kPointsY + 100), over_black(kPointA & 0xFFFFFF, 255))
      << "home again";
}

}  // namespace
