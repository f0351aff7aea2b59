/// @file
/// ISaver<T>: stores one record of type T in one file and reads it back. Records are shared objects: a
/// caller may hand over a null one (refused with Engine::NullReferenceError "Data cannot be null"), and
/// Load returns a record object the caller then shares. A saver holds only its two paths and keeps no
/// file open between calls; failures are exceptions, logged first where a saver's step says so.
#pragma once

#include "kelvane/persistence/Record.hpp"

#include <memory>
#include <string>

namespace Kelvane {

/// Stores one record of type T in one file and reads it back.
template <Record T> class ISaver {
public:
    virtual ~ISaver() = default;

    /// The file used inside the editor, relative to the working directory.
    virtual const std::string& EditorSavePath() const = 0;
    /// The file used everywhere else, in the persistent data directory.
    virtual const std::string& BuildSavePath() const = 0;
    /// EditorSavePath inside the editor, else BuildSavePath; asked afresh at every call.
    virtual std::string GetPath() const = 0;
    /// Writes the record to the file, replacing what was there.
    virtual void Save(std::shared_ptr<const T> data) = 0;
    /// The stored record; with no file, a new record after Init(), which is also written.
    virtual std::shared_ptr<T> Load() = 0;
    /// Removes the file if there is one.
    virtual void Delete() = 0;
};

} // namespace Kelvane
