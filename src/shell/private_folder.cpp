#include "shell/private_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "runtime/failure_report.h"

namespace ozc {

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kGroupAndOther = 077;

// Closes the descriptor it holds when it goes out of scope.
class OpenFolder {
 public:
  explicit OpenFolder(int descriptor) : descriptor_(descriptor) {}
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;
  ~OpenFolder() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// Takes the group and other bits off everything below the folder that the
// user owns. Symbolic links are neither followed nor changed, so nothing
// outside the folder changes; the folder already bars other users, so nobody
// else can swap an entry meanwhile. What cannot be changed stays as it is:
// the folder keeps others out of it anyway.
void tighten_contents(const std::filesystem::path& folder) {
  std::error_code error;
  auto entry = std::filesystem::recursive_directory_iterator(
      folder, std::filesystem::directory_options::skip_permission_denied, error);
  for (; !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    struct stat status {};
    if (::lstat(entry->path().c_str(), &status) != 0 || S_ISLNK(status.st_mode) || status.st_uid != ::geteuid())
      continue;
    if ((status.st_mode & kGroupAndOther) != 0)
      ::chmod(entry->path().c_str(), status.st_mode & 07777 & ~kGroupAndOther);
  }
}

}  // namespace

std::optional<std::string> make_private_folder(const std::string& path) {
  const std::filesystem::path folder(path);
  std::error_code ignored;
  // A parent that cannot be made shows below, as the folder that cannot be made.
  if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), ignored);
  if (::mkdir(path.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST)
    return "cannot make the folder " + path + ": " + os_error_text(errno);

  // Checked and changed through one descriptor, so the folder checked is the folder changed.
  const OpenFolder opened(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.get() < 0) {
    if (errno == ENOTDIR) return path + " is not a folder";
    return "cannot open the folder " + path + ": " + os_error_text(errno);
  }
  struct stat status {};
  if (::fstat(opened.get(), &status) != 0) return "cannot read the folder " + path + ": " + os_error_text(errno);
  if (status.st_uid != ::geteuid())
    return "the folder " + path + " belongs to another user (uid " + std::to_string(status.st_uid) +
           "); the console's session is kept only in a folder of the user's own";

  const mode_t mode = status.st_mode & 07777;
  if (mode != kPrivateFolderMode && ::fchmod(opened.get(), kPrivateFolderMode) != 0)
    return "cannot make the folder " + path + " private: " + os_error_text(errno);
  if ((mode & kGroupAndOther) != 0) tighten_contents(folder);
  return std::nullopt;
}

std::optional<std::string> make_session_folders_private(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (std::optional<std::string> error = make_private_folder(folder)) return error;
  }
  ::umask(kGroupAndOther);
  return std::nullopt;
}

}  // namespace ozc
