// A clean start for runs that must leave the player's own progress alone (the level table, replays, the
// level tools): the stored settings opened in a given data directory and emptied, or, without one, in a
// scratch directory under the system's temporary directory that goes when the run ends, whichever way.
// A given directory must be new, empty, or one these runs made before (it holds their mark): one that
// holds anything else may be a player's and is refused with one line, untouched. While it is open,
// durable writes do not wait for the disk.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

class CleanDataDirectory {
public:
    /// The file that marks a data directory as these runs' own, theirs to empty again.
    static constexpr std::string_view MarkName = "level-tools-scratch";

    /// The clean start in `dataDir` (empty: a scratch directory); nullptr, with a line on stderr, when there
    /// is no usable directory, it holds data these runs did not make, or it cannot keep the stored
    /// settings.
    static std::unique_ptr<CleanDataDirectory> Open(const std::filesystem::path& dataDir);

    /// Closes the stored settings, then removes the scratch directory if there is one.
    ~CleanDataDirectory();
    CleanDataDirectory(const CleanDataDirectory&) = delete;
    CleanDataDirectory& operator=(const CleanDataDirectory&) = delete;

private:
    CleanDataDirectory() = default;
    std::filesystem::path scratch_;
};
