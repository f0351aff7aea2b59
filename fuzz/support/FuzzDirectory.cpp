#include "support/FuzzDirectory.hpp"

#include "platform/storage/DurableWrites.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace Fuzz {
namespace {

struct Scratch {
    std::filesystem::path path;

    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "splitrail-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("splitrail fuzz: cannot create a scratch directory");
            std::abort();
        }
        path = pattern;
        // Thrown away at the end like the level tools' data directories, and as they do, every write
        // still happens in order but none waits for the disk.
        Engine::DurableWrites::SetFlushesToDisk(false);
    }

    ~Scratch()
    {
        // The error_code overload reports failure without throwing, which would terminate the
        // process from a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

const std::filesystem::path& Directory()
{
    static const Scratch scratch;
    return scratch.path;
}

void WriteFile(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes buffered bytes first, so the one check below covers a failed open, write or
    // flush.
    out.close();
    if (!out) {
        std::fprintf(stderr, "splitrail fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
}

void Empty(const std::filesystem::path& directory)
{
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        std::filesystem::remove_all(entry.path());
    }
}

} // namespace Fuzz
