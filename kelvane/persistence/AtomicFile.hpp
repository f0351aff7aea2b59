// AtomicFile: replaces a file's whole content so that a crash or a kill at any moment leaves either the
// old file or the new one, never a mix. The bytes go to a sibling temporary file, which is flushed to
// disk and renamed over the target, and the directory is flushed so the rename itself lasts.
// A temporary file is removed when the replacement fails or is dropped; only a killed process leaves one.
#pragma once

#include <string>
#include <string_view>

namespace Kelvane {

/// One whole-file replacement that a crash cannot leave half done.
class AtomicFile {
public:
    /// Creates the temporary file beside path; Engine::IoError when it cannot.
    explicit AtomicFile(std::string path);
    /// Removes the temporary file unless Commit moved it into place.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Writes bytes as the file's new content and puts it in place; Engine::IoError on any failed step.
    void Commit(std::string_view bytes);

    /// The sibling file the new content is written to before the rename.
    const std::string& TemporaryPath() const { return temporaryPath_; }

private:
    std::string path_;
    std::string temporaryPath_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace Kelvane
