#include "platform/storage/DurableFile.hpp"

#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/DurableWrites.hpp"
#include "platform/storage/FileError.hpp"
#include "platform/storage/FileOps.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine::DurableFile {

namespace {

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int error)
{
    throw FileError(what, path.string(), std::strerror(error));
}

std::string TooBig(std::uintmax_t size, std::size_t limit)
{
    return "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " allowed";
}

std::filesystem::path DirectoryOf(const std::filesystem::path& path)
{
    auto directory = path.parent_path();
    return directory.empty() ? std::filesystem::path(".") : directory;
}

[[noreturn]] void Refuse(const std::string& what, const std::filesystem::path& path, std::string reason)
{
    throw FileError(what, path.string(), std::move(reason));
}

// An open descriptor, or a closed one when nothing is at path and the caller allows that. Only a
// regular file is read: opening does not wait for a writer (a FIFO), and a device or a file bigger than
// limit is refused before a byte of it is taken in.
FileDescriptor OpenForReading(const std::filesystem::path& path, std::size_t limit, bool allowMissing,
                              std::size_t& size)
{
    FileDescriptor file = FileDescriptor::Open(path, O_RDONLY | O_NONBLOCK);
    if (!file.IsOpen()) {
        if (allowMissing && errno == ENOENT) {
            return file;
        }
        Fail("could not open", path, errno);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        Fail("could not open", path, errno);
    }
    if (S_ISDIR(info.st_mode)) {
        Fail("could not open", path, EISDIR);
    }
    if (!S_ISREG(info.st_mode)) {
        Refuse("could not open", path, "not a regular file");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        Refuse("could not read", path, TooBig(static_cast<std::uintmax_t>(info.st_size), limit));
    }
    size = static_cast<std::size_t>(info.st_size);
    return file;
}

std::string ReadAll(FileDescriptor& file, const std::filesystem::path& path, std::size_t limit,
                    std::size_t expected)
{
    std::string content;
    if (!file.ReadAll(content, limit, expected)) {
        if (errno == EFBIG) {
            Refuse("could not read", path,
                   "it grew past the " + std::to_string(limit) + " bytes allowed while it was read");
        }
        Fail("could not read", path, errno);
    }
    return content;
}

// Flushes the directory holding path to disk, so that a rename, unlink or creation in it survives a
// crash.
void SyncDirectoryOf(const std::filesystem::path& path)
{
    const auto directory = DirectoryOf(path);
    FileDescriptor handle = FileDescriptor::Open(directory, O_RDONLY | O_DIRECTORY);
    if (!handle.IsOpen()) {
        Fail("could not open the directory", directory, errno);
    }
    if (!handle.Sync()) {
        Fail("could not flush the directory", directory, errno);
    }
}

// After a rename, unlink or creation that has happened: the caller's step is done and its result in
// place, so a directory that cannot be flushed is a warning that it may not last a power cut, not a
// failure of the step.
void ConfirmDurable(const char* step, const std::filesystem::path& path)
{
    try {
        SyncDirectoryOf(path);
    } catch (const IoError& failure) {
        Log::Warning(std::string("Could not confirm that the ") + step + " of " + path.string() +
                     " is durable: " + failure.what());
    }
}

// The temporaries this process is writing now: a replacement on another thread must not take one of
// them for the leftover of a killed process that had the same id.
class InFlight {
public:
    static void Claim(const std::string& path)
    {
        std::lock_guard lock(Mutex());
        Paths().push_back(path);
    }
    static void Release(const std::string& path)
    {
        std::lock_guard lock(Mutex());
        auto& paths = Paths();
        paths.erase(std::find(paths.begin(), paths.end(), path));
    }
    static bool Holds(const std::string& path)
    {
        std::lock_guard lock(Mutex());
        const auto& paths = Paths();
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Paths()
    {
        static std::vector<std::string> paths;
        return paths;
    }
};

// The process that wrote a temporary of target, from its name "<file name>.tmp-<pid>-<counter>"; nothing
// when the name is not one of target's temporaries.
std::optional<pid_t> TemporaryOwner(std::string_view name, std::string_view prefix)
{
    if (name.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    name.remove_prefix(prefix.size());
    const auto dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size()) {
        return std::nullopt;
    }
    const auto digits = [](std::string_view text) {
        return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    pid_t pid = 0;
    const auto pidText = name.substr(0, dash);
    if (!digits(pidText) || !digits(name.substr(dash + 1)) ||
        std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid).ec != std::errc() || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

// Nobody writes a temporary whose process has ended, nor one of this process that no replacement holds.
bool IsStale(const std::string& path, pid_t owner)
{
    if (owner == ::getpid()) {
        return !InFlight::Holds(path);
    }
    return ::kill(owner, 0) != 0 && errno == ESRCH;
}

// Removes what killed replacements of target left behind: only target's own temporaries, only stale
// ones. Never fails the replacement; a temporary that cannot be removed is one warning line.
void RemoveStaleTemporaries(const std::filesystem::path& target)
{
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code error;
    std::filesystem::directory_iterator entry(DirectoryOf(target), error);
    // A directory that cannot be listed is reported by the replacement itself.
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const auto owner = TemporaryOwner(name, prefix);
        if (!owner) {
            continue;
        }
        const std::string path = (target.parent_path() / name).string();
        if (IsStale(path, *owner) && FileOps::Current().unlink(path.c_str()) != 0 && errno != ENOENT) {
            Log::Warning("Could not remove the stale temporary file " + path + ": " + std::strerror(errno));
        }
    }
}

// The sibling file a replacement is written to, removed unless it was renamed into place.
class Temporary {
public:
    explicit Temporary(const std::filesystem::path& target)
    {
        // The process id keeps two processes apart, the counter two saves of one process. A name that is
        // taken (a process of the same id in another namespace) is skipped, never reused.
        static std::atomic<unsigned> counter{0};
        const std::string stem = target.string() + ".tmp-" + std::to_string(::getpid()) + "-";
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = stem + std::to_string(counter++);
            InFlight::Claim(path_);
            file_ = FileDescriptor::Open(path_, O_WRONLY | O_CREAT | O_EXCL, 0666);
            if (file_.IsOpen()) {
                return;
            }
            const int error = errno;
            InFlight::Release(path_);
            if (error != EEXIST) {
                Fail("could not create a temporary file beside", target, error);
            }
        }
        Fail("could not create a temporary file beside", target, EEXIST);
    }
    ~Temporary()
    {
        if (!renamed_) {
            file_ = FileDescriptor();
            FileOps::Current().unlink(path_.c_str());
        }
        InFlight::Release(path_);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    void RenameOver(const std::filesystem::path& target, std::string_view bytes)
    {
        if (!file_.WriteAll(bytes)) {
            Fail("could not write", path_, errno);
        }
        if (!file_.Sync()) {
            Fail("could not flush", path_, errno);
        }
        if (!file_.Close()) {
            Fail("could not close", path_, errno);
        }
        if (FileOps::Current().rename(path_.c_str(), target.c_str()) != 0) {
            Fail("could not replace", target, errno);
        }
        renamed_ = true;
    }

private:
    std::string path_;
    FileDescriptor file_;
    bool renamed_ = false;
};

} // namespace

bool Exists(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        return true;
    }
    return errno != ENOENT && errno != ENOTDIR;
}

std::string Read(const std::filesystem::path& path, std::size_t limit)
{
    std::size_t size = 0;
    FileDescriptor file = OpenForReading(path, limit, false, size);
    return ReadAll(file, path, limit, size);
}

std::string ReadIfPresent(const std::filesystem::path& path, std::size_t limit)
{
    std::size_t size = 0;
    FileDescriptor file = OpenForReading(path, limit, true, size);
    return file.IsOpen() ? ReadAll(file, path, limit, size) : std::string();
}

void Replace(const std::filesystem::path& path, std::string_view bytes)
{
    RemoveStaleTemporaries(path);
    Temporary temporary(path);
    temporary.RenameOver(path, bytes);
    ConfirmDurable("replacement", path);
    DurableWrites::Written(path);
}

void Remove(const std::filesystem::path& path)
{
    if (FileOps::Current().unlink(path.c_str()) != 0) {
        Fail("could not delete", path, errno);
    }
    ConfirmDurable("removal", path);
    DurableWrites::Written(path);
}

FileDescriptor OpenForAppend(const std::filesystem::path& path)
{
    // Never through a link: repairing the file would cut whatever the link points to.
    constexpr int flags = O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK;
    FileDescriptor file = FileDescriptor::Open(path, flags);
    bool created = false;
    if (!file.IsOpen() && errno == ENOENT) {
        file = FileDescriptor::Open(path, flags | O_CREAT, 0644);
        created = file.IsOpen();
    }
    if (!file.IsOpen()) {
        const int error = errno;
        struct stat info {};
        if (error == ELOOP && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            Refuse("could not open", path, "it is a symbolic link, which is not followed");
        }
        Fail("could not open", path, error);
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        Fail("could not open", path, errno);
    }
    if (!S_ISREG(info.st_mode)) {
        Refuse("could not open", path, "not a regular file");
    }
    if (created) {
        ConfirmDurable("creation", path);
    }
    return file;
}

} // namespace Engine::DurableFile
