// A clean start for runs that must leave the player's own progress alone (the level table, replays, the
// level tools): the stored settings opened in a given data directory and emptied, or, without one, in a
// scratch directory under the system's temporary directory that goes when the run ends, whichever way.
// While it is open, durable writes do not wait for the disk.
#pragma once

#include <filesystem>
#include <memory>

class CleanDataDirectory {
public:
    /// The clean start in `dataDir` (empty: a scratch directory); nullptr, with a line on stderr, when there
    /// is no usable directory or it cannot keep the stored settings.
    static std::unique_ptr<CleanDataDirectory> Open(const std::filesystem::path& dataDir);

    /// Closes the stored settings, then removes the scratch directory if there is one.
    ~CleanDataDirectory();
    CleanDataDirectory(const CleanDataDirectory&) = delete;
    CleanDataDirectory& operator=(const CleanDataDirectory&) = delete;

private:
    CleanDataDirectory() = default;
    std::filesystem::path scratch_;
};
