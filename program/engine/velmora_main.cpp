#include "engine/velmora_main.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/command_log_seam.h"
#include "engine/command_paths.h"
#include "engine/formats/config_dat_check.h"
#include "engine/formats/startup_info.h"
#include "engine/formats/system_files.h"
#include "engine/game_files.h"
#include "engine/game_task.h"
#include "engine/neighbours.h"
#include "engine/orv_api.h"
#include "engine/orv_calls.h"
#include "engine/orv_loader.h"
#include "engine/startup_params.h"
#include "engine/startup_steps.h"
#include "platform/console.h"
#include "platform/display_server.h"
#include "platform/end_signals.h"
#include "platform/message_box.h"
#include "platform/program_path.h"
#include "platform/sjis.h"
#include "platform/system_query.h"
#include "platform/user_folders.h"
#include "platform/video_drivers.h"

namespace engine {
namespace {

// "フォルダー名が長すぎます。フォルダー名を短くするか、フォルダー階層の浅い場所へ移動し、起動してください。"
constexpr char kFolderTooLong[] =
    "\x83t\x83H\x83\x8b\x83_\x81[\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7\x81"
    "B"
    "\x83t\x83H\x83\x8b\x83_\x81[\x96\xbc\x82\xf0\x92Z\x82\xad\x82\xb7\x82\xe9\x82\xa9\x81"
    "A\x83t"
    "\x83H\x83\x8b\x83_\x81[\x8aK\x91w\x82\xcc\x90\xf3\x82\xa2\x8f\xea\x8f\x8a\x82\xd6\x88\xda\x93"
    "\xae\x82\xb5\x81"
    "A\x8bN\x93\xae\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81"
    "B";
// "フォルダー名に SHIFT-JIS 以外の文字コードが入っています。\nSHIFT-JISの文字コード以外を削除
// (下記の ? の辺り)、\nまたは、インストール先を変更して起動してください。\n\n%s"
constexpr char kFolderCharacters[] =
    "\x83t\x83H\x83\x8b\x83_\x81[\x96\xbc\x82\xc9 SHIFT-JIS \x88\xc8\x8aO\x82\xcc\x95\xb6\x8e\x9a"
    "\x83R\x81[\x83h\x82\xaa\x93\xfc\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B\nSHIFT-JIS\x82"
    "\xcc\x95\xb6\x8e\x9a\x83R\x81[\x83h\x88\xc8\x8aO\x82\xf0\x8d\xed\x8f\x9c(\x89\xba\x8bL\x82\xcc"
    " ? \x82\xcc\x95\xd3\x82\xe8)\x81"
    "A\n\x82\xdc\x82\xbd\x82\xcd\x81"
    "A\x83"
    "C\x83\x93\x83X"
    "\x83g\x81[\x83\x8b\x90\xe6\x82\xf0\x95\xcf\x8dX\x82\xb5\x82\xc4\x8bN\x93\xae\x82\xb5\x82\xc4"
    "\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81"
    "B\n\n%s";
// "エラー フォルダー名"
constexpr char kFolderCaption[] = "\x83G\x83\x89\x81[ \x83t\x83H\x83\x8b\x83_\x81[\x96\xbc";
// "コンフィグ情報の保存に失敗しました。\n%s"
constexpr char kConfigSaveFailed[] =
    "\x83R\x83\x93\x83t\x83"
    "B\x83O\x8f\xee\x95\xf1\x82\xcc\x95\xdb\x91\xb6\x82\xc9\x8e\xb8\x94s"
    "\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "B\n%s";
// "ゲームを開始できませんでした。\n理由はエラーログ（標準エラー出力）にあります。"
constexpr char kStartFailed[] =
    "\x83Q\x81["
    "\x83\x80\x82\xf0\x8aJ\x8en\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B\x0a\x97\x9d\x97R\x82\xcd\x83G\x83\x89\x81[\x83\x8d\x83O\x81i\x95W\x8f\x80\x83G\x83\x89\x81["
    "\x8fo\x97\xcd\x81j\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81"
    "B";
// "エラー報告"
constexpr char kReportCaption[] = "\x83G\x83\x89\x81[\x95\xf1\x8d\x90";

// The smallest client a desktop window can have; a saved size below it is not usable.
constexpr int32_t kMinClientWidth = 136;
constexpr int32_t kMinClientHeight = 39;

int32_t start_func() {
  return static_cast<int32_t>(StartFunc());
}

// The program folder's text must stay under the system's path limit and be readable: characters
// without a Shift-JIS form travel as escapes, only bytes that are not UTF-8 become '?'.
bool program_folder_usable() {
  const std::string path = platform::utf8_to_sjis_path(platform::program_path_utf8());
  if (path.size() >= 260) {
    platform::message_box(kFolderTooLong, kFolderCaption,
                          platform::kMbIconHand | platform::kMbTopMost);
    return false;
  }
  const std::string folder = path.substr(0, path.rfind('/'));
  for (size_t i = 0; i < folder.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(folder[i]);
    if ((b >= 0x80 && b <= 0x9F) || (b >= 0xE0 && b <= 0xEF)) {
      ++i;
    } else if (b == '?') {
      char text[1200];
      std::snprintf(text, sizeof text, kFolderCharacters, folder.c_str());
      platform::message_box(text, kFolderCaption, platform::kMbIconHand | platform::kMbTopMost);
      return false;
    }
  }
  return true;
}

std::string save_file(const char* name) {
  return std::string(startup_info().szSaveFolder) + "\\" + name;
}

// Window mode of the first start: full screen when the game does not fit the desktop or the
// mode is locked; else windowed when the player has played before; else the player chooses.
void window_mode_decide(StartParams* params) {
  OrvRect desktop{};
  orv.OrvGetDesktopRect(&desktop);
  const int32_t width = desktop.right - desktop.left, height = desktop.bottom - desktop.top;
  if (width <= params->client_width || height <= params->client_height) {
    params->full_screen = 1;
  } else if (startup_settings().bWindowModeLock) {
    params->full_screen = 1;
  } else if (orv.OrvFileExists(save_file("system.dat").c_str())) {
    params->full_screen = 0;
  } else {
    params->full_screen = window_mode_choose(startup_info().szProduct);
  }
}

// The displays and the game's screen, to judge the saved display settings by.
DisplayLimits display_limits(const StartParams& params) {
  DisplayLimits limits;
  OrvRect display{};
  for (int32_t i = 0; orv.OrvGetMonitorRectByIndex(i, &display); ++i) {
    limits.displays.push_back(display);
  }
  limits.screen_width = params.screen_width;
  limits.screen_height = params.screen_height;
  limits.position_used = !orv.OrvIsDesktopRectFix();
  return limits;
}

// What the line about a damaged config.dat says of its size.
std::string config_dat_size_words(int64_t size) {
  return std::to_string(size) + " bytes, " + std::to_string(kConfigDatBytes) + " expected";
}

void display_settings_load(StartParams* params) {
  const std::string path = save_file("config.dat");
  constexpr size_t kReadCap = size_t{1} << 20;
  std::vector<uint8_t> bytes;
  int64_t size = -1;
  const bool read = game_file_load(path, &bytes, kReadCap, &size);
  StartParams saved = *params;
  std::string damage, kept;
  if (!read) {
    // Far larger than the file the game writes, yet the player's: it is renamed aside whole
    // (a copy would read it all) before the defaults take its place.
    if (size > static_cast<int64_t>(kReadCap)) {
      damage = config_dat_size_words(size);
      kept = game_file_move_aside(path);
    }
  } else if (!config_dat_decode(bytes.data(), bytes.size(), &saved)) {
    damage = config_dat_size_words(static_cast<int64_t>(bytes.size()));
  } else {
    const StartupSettings& s = startup_settings();
    if (saved.client_width < kMinClientWidth) saved.client_width = s.nScreenWidth;
    if (saved.client_height < kMinClientHeight) saved.client_height = s.nScreenHeight;
    // A value the game never writes would stop every start the same way: the file is damaged.
    damage = config_dat_unusable(saved, display_limits(saved));
  }
  if (read && !damage.empty()) kept = game_file_keep_aside(path, bytes);
  if (!damage.empty()) {
    // Before the platform library (and its error log) starts: the line goes to stderr. Each
    // damaged file is kept, never one over another.
    const std::string line = game_file_shown_path(path) + ": damaged file (" + damage + "); " +
                             kept + ", the defaults are used";
    platform::stderr_line(platform::sjis_to_utf8_lossy(line));
  }
  if (!read || !damage.empty()) {
    config_dat_write_default(path, params);
    return;
  }
  *params = saved;
}

void display_settings_save() {
  StartParams params{};
  orv.OrvGetSystemParameters(&params);
  const std::string path = save_file("config.dat");
  if (!config_dat_save(path, params)) {
    char text[900];
    std::snprintf(text, sizeof text, kConfigSaveFailed, game_file_shown_path(path).c_str());
    platform::message_box(text, kReportCaption,
                          platform::kMbIconExclamation | platform::kMbTopMost);
  }
}

// The box of a failed start, naming the damaged file and where the script left its code.
void script_fault_box(uint32_t pc) {
  char text[700];
  std::snprintf(text, sizeof text, "%s\n\nScript.src: the script left its code at byte %u.",
                kStartFailed, pc);
  platform::message_box(text, kReportCaption, platform::kMbIconExclamation | platform::kMbTopMost);
}

// A game with no display to show on ends before it makes or changes anything of the player's.
// The question starts the library's video, which stays up for the window.
bool display_present() {
  OrvRect display{};
  if (orv.OrvGetMonitorRectByIndex(0, &display)) return true;
  std::string line = platform::video_start_failure();
  line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
  platform::stderr_line(line);
  return false;
}

// VELMORA_STARTUP_TRACE=1: one line with the start-up's decisions on stderr, for tests.
void startup_trace(const StartParams& p) {
  if (!platform::test_switch_on("VELMORA_STARTUP_TRACE")) return;
  const StartupSettings& s = startup_settings();
  char line[2048];
  std::snprintf(line, sizeof line,
                "startup: product=%s company=%s brand=%s screen=%dx%d full_screen=%d "
                "gpu=%u run_inactive=%u wait_mode=%d movie_skip=%u run_mode=%u ruby=%u grid=%u "
                "save_folder=%s ",
                platform::sjis_to_utf8_lossy(startup_info().szProduct).c_str(),
                platform::sjis_to_utf8_lossy(startup_info().szCompany).c_str(),
                platform::sjis_to_utf8_lossy(startup_info().szBrand).c_str(), s.nScreenWidth,
                s.nScreenHeight, p.full_screen, (p.display_flags >> 3) & 1, p.display_flags & 1,
                p.wait_mode, s.bMovieSkip, s.nRunMode, s.bRubyOffset, s.bLayoutGrid,
                game_file_native_path(startup_info().szSaveFolder).c_str());
  platform::stderr_line(line);
}

// A signal that asked the program to end (end_signals.h) while it starts: the start ends at its
// next step, before the game reads the player's files. The library takes those that come once
// it has started, but not those before.
bool end_asked() {
  return platform::end_signal_seen();
}

}  // namespace

int velmora_main(int argc, char** argv) {
  // From the first step to the last a signal that asks the program to end is its own to carry
  // out: it keeps a question from showing, or takes one that is up away, and ends the start.
  platform::end_requests_take();
  if (!program_folder_usable()) return 1;
  // The game runs in its own folder, whatever folder it was started from: relative names of
  // the script's file commands name files there.
  platform::enter_program_folder();
  if (!orv_library_load()) return 1;
  // A question up when the game is asked to end (the player's close, a signal) goes with it.
  platform::message_box_set_end_watch(orv.IsSystemEnd);
  // After the library is bound: its debug log takes the error lines to stderr from here on.
  command_log_seam_install();
  if (!display_present()) return 1;
  if (!app_init()) return 1;
  StartupInfo& info = startup_info();
  StartupSettings& settings = startup_settings();
  set_command_save_folder(info.szSaveFolder);
  if (!settings.bSkipSingleInstance &&
      !platform::instance_lock_acquire(platform::sjis_to_utf8_lossy(info.szProduct))) {
    return 1;
  }
  // What a killed run left half-written beside the player's files (this copy holds the lock,
  // so no other one is writing them).
  game_files_remove_stale_temporaries(info.szSaveFolder);
  if (neighbours.interaction.save_folder_repair) neighbours.interaction.save_folder_repair();

  StartParams params{};  // OrvInit copies it
  orv.OrvDefaultCreate(&params);
  params.instance = 0;
  params.start_func = start_func;
  const ScreenSize row = screen_size_row(settings.nScreenSizeIndex);
  params.client_width = row.client_width;
  params.client_height = row.client_height;
  params.screen_width = row.screen_width;
  params.screen_height = row.screen_height;
  window_mode_decide(&params);
  if (end_asked()) return 0;
  settings.nScreenWidth = params.client_width;
  settings.nScreenHeight = params.client_height;
  params.frame_rate = 60;
  params.texture_count = 1535;
  params.title = info.szProduct;
  params.class_name = info.szProduct;
  params.icon = "101";
  params.debug = 0;
  display_settings_load(&params);
  switches_apply(argc, argv, &params, &settings);
  startup_trace(params);

  info.bPlatformStarted = 1;
  settings.dwBootWord = 1;
  if (!orv.OrvInit(&params)) return 1;
  // The game program's own boxes from here on (the changed-script question first) belong to
  // the game's window, as the library's do.
  platform::message_box_set_window(orv.OrvGetWindowHandle());
  archive_list_load(0);
  if (script_stamp_check() == StampCheck::kEnd) {
    // The question may have gone unanswered because the display went with it: the start then
    // ends as any start that loses its display does.
    const bool display_lost = platform::display_went_away(orv.OrvGetWindowHandle());
    if (display_lost) orv_error_log(platform::kDisplayLostAtStart);
    orv.OrvUninit();
    return display_lost ? 1 : 0;
  }
  if (end_asked()) {
    orv.OrvUninit();
    return 0;
  }
  if (orv.OrvDebugIs()) debug_windows_create();
  // A display that went away ended the game as a signal does, its files written; the run
  // still did not end as the player asked, which the exit code says.
  const bool display_lost = orv.OrvRun() == kOrvRunDisplayLost;
  platform::message_box_set_window(0);
  // A game that could not start, or was ended before it began, keeps the display settings of
  // the last good start; one that could not start says so (without a display the box is
  // answered at once; its text is also on stderr).
  if (settings.bPlayerFilesRead && !settings.bStartFailed) display_settings_save();
  if (settings.bStartFailed) {
    platform::message_box(kStartFailed, kReportCaption,
                          platform::kMbIconExclamation | platform::kMbTopMost);
  }
  orv.OrvUninit();
  // A script whose position left its code has ended the game; its files are written by now
  // (the exit label may meet the fault too, while OrvUninit ends the game's task).
  if (settings.bScriptFault) script_fault_box(settings.dwScriptFaultPc);
  return settings.bStartFailed || settings.bScriptFault || display_lost ? 1 : 0;
}

}  // namespace engine
