/// @namespace Engine::DurableFile
/// DurableFile: the file operations whose outcome must survive a crash or a power cut, in one place.
/// Replace() swaps a file's whole content so that a kill at any moment leaves the old file or the new
/// one, never a mix: the bytes go to a sibling temporary file, which is flushed to disk and renamed over
/// the target, and the directory is flushed so the rename itself lasts. OpenForAppend() serves logs that
/// grow a line at a time. Failures are Engine::FileError (an Engine::IoError) whose message names the
/// step, the path and the reason ("could not open /x/data.json: Is a directory").
#pragma once

#include "platform/storage/FileDescriptor.hpp"
#include "platform/storage/FileError.hpp"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace Engine::DurableFile {

/// True when something is at path, and also when that cannot be told, so that reading reports why.
bool Exists(const std::filesystem::path& path);

/// The whole content of the regular file at path (a link is followed). A missing file, a directory, a
/// FIFO or a device, and a file of more than limit bytes are failures; none of them blocks the caller.
std::string Read(const std::filesystem::path& path, std::size_t limit);

/// As Read, but nothing when there is no file at path.
std::string ReadIfPresent(const std::filesystem::path& path, std::size_t limit);

/// Makes bytes the file's whole content, atomically and durably; the old file stays on any failure.
/// Temporaries that killed replacements of the same file left behind ("<name>.tmp-<pid>-<n>" of a
/// process that has ended) are removed first; nothing else in the directory is touched.
void Replace(const std::filesystem::path& path, std::string_view bytes);

/// Unlinks the file at path and makes the removal durable; a directory is never removed.
void Remove(const std::filesystem::path& path);

/// Opens the regular file at path for reading and appending, creating it when missing (its new name
/// made durable). A link is not followed and a FIFO or a device is refused, without blocking.
FileDescriptor OpenForAppend(const std::filesystem::path& path);

} // namespace Engine::DurableFile
