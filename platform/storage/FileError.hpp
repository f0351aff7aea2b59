/// @file
/// FileError: the failure of one step of a file operation, as the durable-file code throws it. Its message
/// is "<step> <path>: <reason>" ("could not open /x/data.json: Is a directory"); the reason alone is
/// kept for callers that word their own line around the path.
#pragma once

#include "platform/core/Errors.hpp"

#include <string>

namespace Engine {

/// One failed step of a file operation: what, on which path, and why.
class FileError : public IoError {
public:
    /// The failure of step ("could not open") on path, for reason.
    FileError(const std::string& step, const std::string& path, std::string reason)
        : IoError(step + " " + path + ": " + reason), reason_(std::move(reason))
    {
    }

    /// The system's reason ("No space left on device") or the refusal ("not a regular file").
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

} // namespace Engine
