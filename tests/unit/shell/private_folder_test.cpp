/*
 * Tests make_private_folder and make_session_folders_private on real folders in a scratch
 * directory. Each call returns nullopt on success or an error message. A missing folder is created
 * as 0700 whatever the umask, while its parents get the umask's usual mode. An existing folder and
 * everything inside it is narrowed to owner-only, without changing the targets of links inside it.
 * A link to a folder is followed; a non-folder or another user's folder is an error and keeps its
 * modes.
 */
#include "shell/private_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace ozc {
namespace {

namespace fs = std::filesystem;

// lstat reports a link itself rather than its target. The 07777 mask keeps the permission and
// special bits and drops the file type.
mode_t mode_of(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// chmod after writing makes the mode exact regardless of the umask.
void write_file(const fs::path& path, mode_t mode) {
  std::ofstream(path) << "session";
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// A scratch folder, and the umask most users have, for each test.
class PrivateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // umask 022 makes the expected 0755 of created parents predictable; the old value is kept for
    // TearDown.
    previous_umask_ = ::umask(022);
    std::string pattern = (fs::temp_directory_path() / "ozc-private-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload keeps a failed cleanup from throwing inside TearDown.
    fs::remove_all(root_, ignored);
    ::umask(previous_umask_);
  }

  fs::path root_;
  mode_t previous_umask_ = 022;
};

TEST_F(PrivateFolder, MissingFolderIsMadeForItsOwnerOnlyUnderParentsOfTheUsualMode) {
  const fs::path folder = root_ / "share" / "ostrel-zul-console";
  EXPECT_EQ(make_private_folder(folder.string()), std::nullopt);
  EXPECT_EQ(mode_of(folder), 0700);
  // The parent gets 0777 & ~022 = 0755, so only the requested folder itself is made private.
  EXPECT_EQ(mode_of(root_ / "share"), 0755);

  // Also when the umask would take the owner's own bits away.
  ::umask(0277);
  // Under umask 0277 a plain mkdir would give 0777 & ~0277 = 0500, yet the folder must still be
  // 0700.
  const fs::path other = root_ / "cache";
  EXPECT_EQ(make_private_folder(other.string()), std::nullopt);
  EXPECT_EQ(mode_of(other), 0700);
}

TEST_F(PrivateFolder, OpenFolderIsClosedWithWhatItHoldsButNothingOutsideIt) {
  const fs::path folder = root_ / "data";
  fs::create_directories(folder / "storage");
  write_file(folder / "cookies.sqlite", 0644);
  write_file(folder / "storage" / "local.sqlite", 0666);
  write_file(root_ / "outside.txt", 0644);
  // The target of this link lies outside the folder, and it must keep 0644.
  fs::create_symlink(root_ / "outside.txt", folder / "link-out");
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  ASSERT_EQ(::chmod((folder / "storage").c_str(), 0775), 0);

  EXPECT_EQ(make_private_folder(folder.string()), std::nullopt);
  EXPECT_EQ(mode_of(folder), 0700);
  EXPECT_EQ(mode_of(folder / "cookies.sqlite"), 0600);
  // Inner folders become 0700 and files 0600, whatever they had before (0775, 0666).
  EXPECT_EQ(mode_of(folder / "storage"), 0700);
  EXPECT_EQ(mode_of(folder / "storage" / "local.sqlite"), 0600);
  EXPECT_EQ(mode_of(root_ / "outside.txt"), 0644);
}

TEST_F(PrivateFolder, LinkIsFollowedToAFolderOfTheUsersOwn) {
  fs::create_directory(root_ / "elsewhere");
  ASSERT_EQ(::chmod((root_ / "elsewhere").c_str(), 0755), 0);
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "data");
  EXPECT_EQ(make_private_folder((root_ / "data").string()), std::nullopt);
  // The link's target, not the link, receives 0700.
  EXPECT_EQ(mode_of(root_ / "elsewhere"), 0700);
}

TEST_F(PrivateFolder, PathThatIsNoFolderIsAnError) {
  write_file(root_ / "file", 0644);
  // A dangling link counts as no folder, just like a plain file.
  fs::create_symlink(root_ / "missing", root_ / "dangling");
  for (const char* name : {"file", "dangling"}) {
    SCOPED_TRACE(name);
    const std::optional<std::string> error = make_private_folder((root_ / name).string());
    ASSERT_TRUE(error.has_value());
    // The message must name the path it was given.
    EXPECT_NE(error->find((root_ / name).string()), std::string::npos) << *error;
  }
  EXPECT_EQ(mode_of(root_ / "file"), 0644);
}

TEST_F(PrivateFolder, FolderOfAnotherUserIsAnErrorAndStaysAsItIs) {
  // Giving the folder to uid 65534 needs chown, which needs root.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  fs::create_directory(root_ / "theirs");
  write_file(root_ / "theirs" / "cookies.sqlite", 0644);
  ASSERT_EQ(::chmod((root_ / "theirs").c_str(), 0755), 0);
  ASSERT_EQ(::chown((root_ / "theirs").c_str(), 65534, 65534), 0);
  fs::create_directory_symlink(root_ / "theirs", root_ / "link");

  for (const char* name : {"theirs", "link"}) {
    SCOPED_TRACE(name);
    const std::string path = (root_ / name).string();
    // The folder and a link to it give the same message, naming the path that was passed in.
    EXPECT_EQ(make_private_folder(path),
              "the folder " + path +
                  " belongs to another user (uid 65534); the console's session is kept only in a folder of the "
                  "user's own");
  }
  EXPECT_EQ(mode_of(root_ / "theirs"), 0755);
  EXPECT_EQ(mode_of(root_ / "theirs" / "cookies.sqlite"), 0644);
}

TEST_F(PrivateFolder, SessionFoldersThenNewFilesForTheOwnerOnly) {
  const fs::path data = root_ / "data";
  const fs::path cache = root_ / "cache";
  EXPECT_EQ(make_session_folders_private({data.string(), cache.string()}), std::nullopt);
  EXPECT_EQ(mode_of(data), 0700);
  EXPECT_EQ(mode_of(cache), 0700);
  std::ofstream(data / "made-after") << "x";
  // The file is opened without a chosen mode, so its 0600 comes from the umask the call left
  // behind.
  EXPECT_EQ(mode_of(data / "made-after"), 0600);

  // A folder that fails leaves the umask as it was.
  ::umask(022);
  write_file(root_ / "file", 0644);
  // "more" succeeds before "file" fails. The umask(022) above undoes the narrowing from the
  // earlier successful call, so 0644 below shows a partly failed list changes nothing.
  EXPECT_TRUE(make_session_folders_private({(root_ / "more").string(), (root_ / "file").string()}).has_value());
  std::ofstream(root_ / "made-later") << "x";
  EXPECT_EQ(mode_of(root_ / "made-later"), 0644);
}

}  // namespace
}  // namespace ozc
