// A game folder in a temporary directory, in the shape a player's copy has: the built Velmora
// and dll/, data/archive.dat, System.ini, Velmora.version and an assembled script, loose in
// data/ or packed into an archive. Each folder gets its own product name, so that the
// single-instance locks of parallel tests never meet.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_dir.h"

namespace testsupport {

struct GameFolderOptions {
  std::string company = "Test Works";
  std::string product;             // empty: a name unique to this folder
  std::string comments;            // the version record's Comments (start-up tokens)
  std::string system_ini;          // the text of System.ini; empty: no file
  std::string script = "  end\n";  // assembler source
  bool packed = true;              // the script in scene.pac (true) or loose in data/ (false)
  // More files for scene.pac (name, bytes): pictures and sounds the script names.
  std::vector<std::pair<std::string, std::string>> members;
  bool with_archive_dat = true;
  // A folder inside the temporary one that holds the game and the XDG folders (names that
  // Shift-JIS cannot write, for example); empty: the temporary folder itself.
  std::string folder;
};

class GameFolder {
 public:
  explicit GameFolder(const GameFolderOptions& options = {});
  const std::string& path() const { return root_; }
  std::string operator/(const std::string& relative) const { return root_ + "/" + relative; }
  const std::string& product() const { return product_; }
  // The save folder beside the program.
  std::string save() const { return root_ + "/save"; }

  // Runs Velmora headless (dummy video and audio, /DIB) with its own XDG folders below the
  // temporary directory, plus `env`.
  RunResult run(std::vector<std::string> args = {}, std::map<std::string, std::string> env = {},
                int timeout_s = 60, const RunControl& control = {}) const;
  // The same with the game folder read-only for the program. Root writes past permission bits,
  // so under root the folder is bind-mounted read-only in a mount namespace of the run's own
  // (unshare); *skipped tells when neither way is available. Its runtime folder is one of its
  // own outside the game folder, which the program cannot write.
  RunResult run_read_only(bool* skipped, std::map<std::string, std::string> env = {}) const;
  // The same as run() on an X server of the run's own (an XServer with one screen of `screen`,
  // such as "1920x1080x24", and SDL's x11 driver); needs x_server_available(). The X libraries'
  // own allocations are not the program's leaks, so the leak check is off.
  RunResult run_on_x_server(const std::string& screen, std::map<std::string, std::string> env = {},
                            int timeout_s = 60) const;

 private:
  std::map<std::string, std::string> environment(
      const std::map<std::string, std::string>& env) const;

  TempDir dir_;
  std::string root_;
  std::string product_;
};

// True when the X server of run_on_x_server (Xvfb) is installed.
bool x_server_available();

// A system.dat as the game writes it, kept for the script with this stamp: a start of a script
// with another stamp asks whether to set the saves aside.
std::string system_dat_with_stamp(uint32_t stamp);

// Velmora.version text: "Key=Value" lines.
std::string version_record_text(const std::string& company, const std::string& product,
                                const std::string& comments);

}  // namespace testsupport
