// Files as every build-time tool reads and writes them.
//
// Reading: a tool reads regular files only (a symbolic link to one is followed). A folder, a
// FIFO, a device or a socket where a file is read is refused with the reason, never read: a
// FIFO without a writer would hold the tool for good, and a folder or a device gives no file's
// bytes. The kind is looked at before the file is opened, and the file is opened without
// waiting, so that nothing blocks.
//
// Writing: a tool's outputs are written whole or not at all. Each one is first written to a
// new file of a unique name in the output's own folder (".NAME.XXXXXX", six letters or digits,
// made with O_EXCL, so never a file that was there) and flushed to the disk; only once every
// output is written are they renamed over the outputs, each rename replacing one file at once.
// On any failure the temporaries are removed and every output stays as it was. An output that
// is there already must be a regular file: a folder, a FIFO, a device or a socket is refused and
// left alone, as is a symbolic link to nothing. A symbolic link to a regular file is followed:
// the file it names is replaced and the link stays. A file replaced keeps its permission bits,
// and one the tool may not write is refused as before; a new one has 0666 less the umask, as any
// new file.
//
// Several outputs are all new or none, even when the kernel refuses a rename partway (another
// user's file in a sticky folder, which no check beforehand can tell): until the last one is in
// place, each older output replaced is kept under a hidden name of the same form (swapped with
// the new file, or, where the file system cannot swap two files, by a second link), and on a
// refusal those are renamed back over the new ones, and an output that was not there is removed
// again. A reader that looks during the renames can see some new files beside older ones. Should
// a put-back itself fail, the error says which output is new and where its older file is kept.
// A file system that can neither swap two files nor give a file a second name (exFAT, many FUSE
// file systems) keeps no older output: there each one is replaced by a plain rename, still
// whole, but the set no longer at once, and a refusal partway leaves those renamed before it new,
// which the error names.
//
// Signals: while outputs are written, a SIGINT, SIGTERM or SIGHUP (one the program leaves at its
// default) removes the temporaries and then ends the program by that same signal, the older
// outputs as they were. One that comes during the renames is held until they are all done (or
// all put back), so that it ends the program with every output new (or every output as it
// was). SIGXFSZ is ignored meanwhile (where it is at its default), so that a file size limit
// fails the write ("File too large") as a full disk does, instead of ending the program with its
// temporary left. SIGKILL (or SIGQUIT, left at its default), or a machine that stops, can leave
// temporaries behind, and during the renames a set of outputs part new, part older, with the
// older files under the hidden names they were kept by; all bear the temporaries' names
// (is_temporary_name).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace toolcli {

// Reads the whole regular file at `path` into *bytes. False, with *error "cannot read PATH:
// REASON" ("it is a folder, not a file", "No such file or directory"), when it cannot.
bool read_regular_file(const std::string& path, std::string* bytes, std::string* error);

// One file a tool writes: its path and its whole contents.
struct Output {
  std::string path;
  std::string_view bytes;
};

// Writes every output, all of them or none (above). False, with *error "cannot write PATH:
// REASON" naming the output that failed, when any one cannot be written; the outputs are then
// as they were.
bool write_outputs(const std::vector<Output>& outputs, std::string* error);

// write_outputs with one output.
bool write_output(const std::string& path, std::string_view bytes, std::string* error);

// The most outputs one write_outputs takes.
constexpr size_t kMostOutputs = 8;

// True for a file name (no folder) of the form the writing gives its temporary files and the
// older files it keeps during the renames, ".NAME." and six ASCII letters or digits: a file of
// some tool's run that is under way, or that was killed.
bool is_temporary_name(std::string_view name);

// Why a file of this mode is not read or written as a file: "it is a FIFO, not a file".
std::string not_a_file(mode_t mode);

}  // namespace toolcli
