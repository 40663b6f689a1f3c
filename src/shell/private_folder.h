#pragma once
// The folders that keep the console's session (cookies, site storage, the
// cache) belong to the user alone: another user on the machine could
// otherwise read the session cookie.

#include <optional>
#include <string>
#include <vector>

namespace ozc {

// Makes `path` a folder that only its owner can enter, or says why it cannot.
// A missing folder is made with mode 0700 (missing parents with the usual
// mode); a folder of the user's own is set to 0700. When it was open to
// others, everything below it that the user owns loses its group and other
// bits too, as files made there before were made with the umask. A symbolic
// link is followed to the folder it names, which must be the user's as well.
// A folder of another user, or a path that is no folder, is an error.
std::optional<std::string> make_private_folder(const std::string& path);

// Makes each folder private, then has every file the process and the child
// processes it starts from now on make readable by their owner only (umask
// 077): the engine writes the session's files with the umask it inherits.
// The program writes no file of its own that others need to read.
std::optional<std::string> make_session_folders_private(const std::vector<std::string>& folders);

}  // namespace ozc
