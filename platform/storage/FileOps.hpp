/// @file
/// FileOps: the system calls the durable-file code makes on files and directories, behind one table so
/// that a test can make any of them fail (a full disk, an I/O error) at a chosen call. The table in use
/// is the system's own unless a test installs another; a call through it costs one indirect jump.
/// Metadata queries (stat, the directory listing) and the close of a descriptor whose failure cannot
/// matter go to the system directly.
#pragma once

#include <cstddef>

#include <sys/types.h>

namespace Engine {

/// One pointer per system call, with the system's signatures.
struct FileOps {
    ///@{
    /// open(2), and the other members the call of the same name.
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* data, std::size_t size);
    ssize_t (*pread)(int fd, void* data, std::size_t size, off_t offset);
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    /// Flushes a file's content, or a directory's entries, to disk.
    int (*fsync)(int fd);
    int (*ftruncate)(int fd, off_t size);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    ///@}

    /// The table in use.
    static const FileOps& Current();
    /// The system's own calls.
    static const FileOps& System();
    /// For tests: installs a table (nullptr puts the system's back). Install it while no file is in use.
    static void Install(const FileOps* ops);
};

} // namespace Engine
