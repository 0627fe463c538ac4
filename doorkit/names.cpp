// The one file-name resolver.
//
// Boards and sysops write file names in any case, and the game itself
// spells some of its files two ways; on a case-sensitive file system a name
// is therefore looked up without regard to case.  When no file matches, the
// name is used as given, so that a new file is created under the one
// spelling the game uses for it.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "doorkit/doorkit.h"

namespace doorkit {
namespace {

bool NamesEqualFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::string NamesJoin(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory == ".") return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace

std::string ResolveFileName(const std::string& directory, const std::string& name) {
  std::string path = NamesJoin(directory, name);
  struct stat st {};
  if (name.empty() || ::stat(path.c_str(), &st) == 0) return path;

  // Only the last part of the name is matched without regard to case.
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* d = ::opendir(dir.c_str());
  if (!d) return path;
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d))
    if (NamesEqualFolded(e->d_name, base)) matches.emplace_back(e->d_name);
  ::closedir(d);
  if (matches.empty()) return path;
  // Two files that differ only in case: take the same one every time.
  std::sort(matches.begin(), matches.end());
  return slash == std::string::npos ? matches.front() : dir + matches.front();
}

}  // namespace doorkit
