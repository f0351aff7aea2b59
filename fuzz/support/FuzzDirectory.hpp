// The scratch directory a fuzz target keeps its files in while it runs: one per process, created on
// first use under the system temp directory (TMPDIR; scripts/fuzz.sh points it at memory) and removed with
// its content when the process ends normally; while it is in use, durable writes skip the flush to disk.
// Helpers write an input into it as a file and clear it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace Fuzz {

/// This process's scratch directory.
const std::filesystem::path& Directory();

/// Replaces the file at path with exactly these bytes; aborts when that fails (the harness is broken).
void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

/// Removes everything inside directory, keeping it.
void Empty(const std::filesystem::path& directory);

} // namespace Fuzz
