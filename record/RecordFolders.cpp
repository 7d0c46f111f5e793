/*
 * Makes each missing folder of a path with mkdir, part by part, then fsyncs the parent of every
 * folder it made so that the new entry survives a power failure. Any failure throws
 * std::runtime_error with the system's errno text.
 */
#include "record/RecordFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace vidava::recorder {
namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& folder) {
  throw std::runtime_error("cannot " + what + " the folder " + folder.string() + ": " +
                           std::strerror(errno));
}

void SyncFolder(const std::filesystem::path& folder) {
  const std::filesystem::path name = folder.empty() ? "." : folder;
  const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("sync", name);
  const bool synced = fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  errno = error;
  if (!synced) Fail("sync", name);
}

}  // namespace

void MakeRecordFolders(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> made;
  std::filesystem::path at;
  for (const std::filesystem::path& part : folder) {
    at /= part;
    if (::mkdir(at.c_str(), 0777) == 0) {
      made.push_back(at);
    } else if (errno != EEXIST) {
      Fail("make", at);
    }
  }
  for (const std::filesystem::path& each : made) SyncFolder(each.parent_path());
}

}  // namespace vidava::recorder
