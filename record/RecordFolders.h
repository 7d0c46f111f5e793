#pragma once

#include <filesystem>

namespace vidava::recorder {

// Makes the folders of folder that are missing, each synced into its parent, so that a power
// failure cannot lose the way to a file created in them. Throws std::runtime_error with the
// folder and the system's reason (a part of the path that is a file, a symbolic-link loop,
// no permission).
void MakeRecordFolders(const std::filesystem::path& folder);

}  // namespace vidava::recorder
