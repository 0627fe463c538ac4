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
// I/O number the error log shows and a text that names the file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Writes all of `bytes` to `fd`.  Returns 0, or the errno of the write
// that failed (ENOSPC for a write that wrote nothing).
[[nodiscard]] int WriteAllTo(int fd, std::string_view bytes);

// WriteAllTo, ending with FileError ("write <path>") when it fails.  The
// descriptor is left open either way: its owner closes it.
void WriteAll(int fd, std::string_view bytes, const std::string& path);

// open(2) of a file of the game directory for writing, under the rule for
// links above (O_CLOEXEC is added).  Returns the descriptor, or -1 with
// errno set (EACCES for a link that leads outside the directory).
[[nodiscard]] int OpenForWriting(const std::string& path, int flags, mode_t mode = 0666);

// Appends `record` to the file in one write, creating the file when it is
// missing; when the file is empty `heading` is written before it, in the
// same write, so two nodes that append at once never both write a heading
// that stands alone.  A write that fails ends with FileError naming the
// file (`what` is the verb of the message, "append" by default).
void AppendRecord(const std::string& path, std::string_view record, std::string_view heading = {},
                  const std::string& what = "append");

// How a file is replaced.
struct ReplaceOptions {
  bool durable = true;        // fsync the new file before the rename
  bool syncDirectory = false; // and the directory after it
  bool executable = false;    // the new file may be run by whoever may read it
};

// Replaces the file whole: the bytes go to a temporary file beside it
// (`path` + ".tmp" + the process id), which takes the old file's
// permissions and is renamed over it only once every byte is written, so
// a crash or a full disk leaves the old file or the new one, never a torn
// one.  A link under the name is replaced where it leads when that is in
// the directory, and refused otherwise.  A failure removes the temporary
// file and ends with FileError naming the file.
void ReplaceFile(const std::string& path, std::string_view bytes, const ReplaceOptions& options = {});

// Reads the file whole.  A missing file is nullopt; a file longer than
// `limit` bytes is damaged and ends with FileError ("<path> is longer than
// N bytes"), as does any other read error.
[[nodiscard]] std::optional<std::string> ReadBounded(const std::string& path, size_t limit);
