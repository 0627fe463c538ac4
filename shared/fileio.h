// One way to write a file of the game directory, for the door and teskcfg
// alike: every byte of a buffer written (a write cut short by a signal or
// by the kernel goes on where it stopped, a full disk is reported with the
// file's name), a whole record appended in one write, a file replaced
// through a temporary file and a rename, a file read up to a bound, and one
// rule for a symbolic link met in the game directory.
//
// The rule for links: a link whose target lies in the same directory as
// the link (the game directory: every file of the game lives there) is
// written through, so a sysop may give a file a second name; a link that
// leads anywhere else is never written through, by any writer: the write
// fails as access denied, naming the file, and the file it points at is
// left alone.  Reading follows links as reading always has.
//
// Failures end the visit (or teskcfg) through FileError, with the DOS or
// I/O number the error log shows and a text that names the file; the
// forms that return a WriteFailure instead serve the writers that must
// never end a visit (the logs) or report in their own words (teskcfg).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A write that failed: the errno, the verb ("write", "create", "replace",
// "set the permissions of") and the file.  Empty (false) when it did not.
struct WriteFailure {
  int err = 0;
  std::string what;
  std::string path;
  explicit operator bool() const { return err != 0; }
};

// Ends with FileError ("<what> <path>") for a failure; nothing otherwise.
void EndOnFailure(const WriteFailure& failure);

// Writes all of `bytes` to `fd`.  Returns 0, or the errno of the write
// that failed (ENOSPC for a write that wrote nothing).
[[nodiscard]] int WriteAllTo(int fd, std::string_view bytes);

// The same at offset `at` of the file (pwrite), the file offset untouched.
[[nodiscard]] int WriteAllAt(int fd, std::string_view bytes, off_t at);

// WriteAllTo, ending with FileError ("write <path>") when it fails.  The
// descriptor is left open either way: its owner closes it.
void WriteAll(int fd, std::string_view bytes, const std::string& path);

// Where a write to `path` goes under the rule for links: the path itself
// when it is no link (or does not exist yet), the link's target when that
// lies in the link's own directory; nullopt (errno EACCES) for a link that
// leads anywhere else.  A dangling link is judged by where its target
// would be.
[[nodiscard]] std::optional<std::string> WriteTarget(const std::string& path);

// open(2) of a file of the game directory for writing, under the rule for
// links above (O_CLOEXEC is added).  Returns the descriptor, or -1 with
// errno set (EACCES for a link that leads outside the directory).
[[nodiscard]] int OpenForWriting(const std::string& path, int flags, mode_t mode = 0666);

// How a record is appended.
struct AppendOptions {
  std::string_view heading{};   // written first into an empty (or new) file
  std::string_view between{};   // written first into a file that holds something
  std::string what = "append";   // the verb of the error's text
  mode_t mode = 0666;            // a new file's mode, less the umask
};

// Appends `record` to the file in one write, creating the file when it is
// missing; the heading or the separator (AppendOptions) goes out in the
// same write.  The caller that needs exactly one heading holds a lock
// around the append (the news, the mailboxes), since two nodes that find
// the file empty at once both write one.  A write that fails ends with
// FileError naming the file.
void AppendRecord(const std::string& path, std::string_view record, const AppendOptions& options = {});
// The same for the file `name` of `directory`, found without regard to
// case (doorkit::ResolveFileName) and opened in one call when it is there
// under that name; a missing one is made under it.
void AppendRecordNamed(const std::string& directory, const std::string& name, std::string_view record,
                       const AppendOptions& options = {});

// How a file is replaced.
struct ReplaceOptions {
  // fsync the new file before the rename; false: neither that nor the
  // flush ext4 makes of a file renamed over another (the new file is
  // swapped with the old one, which is then removed), for a file that may
  // be lost in a crash (a power loss can leave it empty)
  bool durable = true;
  bool syncDirectory = false; // and the directory after it
  bool executable = false;    // the new file may be run by whoever may read it
  mode_t mode = 0666;         // a new file's mode, less the umask
  // The temporary file's path, where the caller's lock makes one name its
  // own; empty: the target's path + ".tmp" + the process id.
  std::string temporary{};
};

// A replacement written piece by piece: the bytes go to a temporary file
// beside the file (whatever stood under the temporary name is removed
// first and never written through: the new one is made with O_EXCL and
// O_NOFOLLOW), which takes the old file's permissions and is renamed over
// it at Commit, so a crash or a full disk leaves the old file or the new
// one, never a torn one.  A link under the name is replaced where it leads
// when that is in the directory, and refused otherwise.  Dropped without a
// Commit, or after a failure, the temporary file goes.
class FileReplacement {
 public:
  explicit FileReplacement(const std::string& path, ReplaceOptions options = {});
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The first failure is kept: later calls do nothing and return it.
  [[nodiscard]] WriteFailure Begin();
  [[nodiscard]] WriteFailure Write(std::string_view bytes);
  [[nodiscard]] WriteFailure Commit();

 private:
  WriteFailure Fail(int err, const char* what, const std::string& name);
  std::string path_;
  ReplaceOptions options_;
  std::string target_, temp_;
  int fd_ = -1;
  bool exists_ = false;
  bool oldIsFile_ = false;   // a regular file stands there: a swap may replace it
  bool committed_ = false;
  mode_t oldMode_ = 0;
  WriteFailure failure_;
};

// Replaces the file whole through a FileReplacement.  A failure removes
// the temporary file and ends with FileError naming the file.
void ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options = {});
// The same, the failure returned.
[[nodiscard]] WriteFailure TryReplaceFile(const std::string& path, std::string_view bytes,
                                          const ReplaceOptions& options = {});

// Reads the file whole.  A missing file is nullopt; a file longer than
// `limit` bytes is damaged and ends with FileError ("<path> is longer than
// N bytes"), as does any other read error.
[[nodiscard]] std::optional<std::string> ReadBounded(const std::string& path, size_t limit);
