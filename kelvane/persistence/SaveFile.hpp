// The few file operations the savers need beyond replacing a file (see AtomicFile): existence, whole-file
// reads and removal, on POSIX calls so that each failure carries the system's own reason. Failures are
// Engine::IoError whose message names the path and the reason.
#pragma once

#include "kelvane/persistence/FileDescriptor.hpp"

#include <string>

namespace Kelvane::SaveFile {

/// True when something is at path, and also when that cannot be told, so that reading reports why.
bool Exists(const std::string& path);

/// Opens the existing file at path for reading; a directory or a missing file is a failure.
FileDescriptor Open(const std::string& path);

/// Everything from the open file's current position to its end; path only names it in failures.
std::string ReadAll(FileDescriptor& file, const std::string& path);

/// The whole content of the file at path: Open, then ReadAll.
std::string Read(const std::string& path);

/// The whole content of the file at path, or nothing when there is no file there.
std::string ReadIfPresent(const std::string& path);

/// Unlinks the file at path and makes the removal durable; a directory is never removed.
void Remove(const std::string& path);

/// Flushes the directory holding path to disk, so that a rename or unlink in it survives a crash.
void SyncDirectoryOf(const std::string& path);

} // namespace Kelvane::SaveFile
