/// @file
/// FileSaver<T>: what both savers share: the two paths of their one file (under "Assets/" inside the editor,
/// else in the persistent data directory, read once when the saver is built), the choice between them at
/// every call, removing the file, and the steps of a save and a load with their error lines; a saver
/// supplies only its encoding.
#pragma once

#include "kelvane/persistence/ISaver.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/DurableFile.hpp"

#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Kelvane {

/// The largest save file a saver reads or writes (64 MiB); anything bigger is refused, never read in.
inline constexpr std::size_t MaxSaveFileSize = 64 * 1024 * 1024;

/// The paths, file removal and save and load steps both savers share.
template <Record T> class FileSaver : public ISaver<T> {
public:
    const std::string& EditorSavePath() const override { return editorSavePath; }
    const std::string& BuildSavePath() const override { return buildSavePath; }
    std::string GetPath() const override
    {
        return Engine::Application::IsEditor() ? editorSavePath : buildSavePath;
    }

    void Save(std::shared_ptr<const T> data) final
    {
        if (!data) {
            throw Engine::NullReferenceError("Data cannot be null");
        }
        std::string encoded;
        try {
            encoded = Encode(*data);
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("Serialization failed due to: ") + failure.what());
            throw;
        }
        try {
            const std::string path = GetPath();
            CheckSize(path, encoded.size());
            Engine::DurableFile::Replace(path, Content(path, std::move(encoded)));
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("File save failed due to: ") + failure.what());
            throw;
        }
    }

    std::shared_ptr<T> Load() final
    {
        const std::string path = GetPath();
        const std::optional<std::string> bytes = ReadExisting(path);
        if (!bytes) {
            auto record = std::make_shared<T>();
            record->Init();
            Save(record);
            return record;
        }
        try {
            return Decode(*bytes, path);
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("Deserialization failed due to: ") + failure.what());
            throw;
        }
    }

    void Delete() override
    {
        if (Engine::DurableFile::Exists(GetPath())) {
            Engine::DurableFile::Remove(GetPath());
        }
    }

protected:
    /// The record in the saver's encoding.
    virtual std::string Encode(const T& data) const = 0;
    /// What the file holds after a save of `encoded` (checked for size already): the encoding itself.
    virtual std::string Content(const std::string& path, std::string encoded) const
    {
        static_cast<void>(path);
        return encoded;
    }
    /// The record the bytes of the file at path hold; a failure names the file.
    virtual std::shared_ptr<T> Decode(const std::string& bytes, const std::string& path) const = 0;

    /// The bytes of the file at path, or nothing when there is no file to read (the caller starts a new
    /// record). A file that is there but cannot be read is one error line and the failure thrown.
    static std::optional<std::string> ReadExisting(const std::string& path)
    {
        const std::filesystem::path file(path);
        try {
            std::string bytes = Engine::DurableFile::ReadIfPresent(file, MaxSaveFileSize);
            // Nothing read is either no file or an empty one; only the first starts anew.
            if (bytes.empty() && !Engine::DurableFile::Exists(file)) {
                return std::nullopt;
            }
            return bytes;
        } catch (const std::exception& failure) {
            // Not there at all (a parent that is not a directory) starts anew as well.
            if (!Engine::DurableFile::Exists(file)) {
                return std::nullopt;
            }
            Engine::Log::Error("Couldn't read data from " + path + " due to: " + failure.what());
            throw;
        }
    }

    /// Refuses content that the next load would refuse, so the file keeps a record that loads.
    static void CheckSize(const std::string& path, std::size_t size)
    {
        if (size > MaxSaveFileSize) {
            throw Engine::IoError("could not write " + path + ": the record takes " + std::to_string(size) +
                                  " bytes, more than the " + std::to_string(MaxSaveFileSize) + " allowed");
        }
    }

    /// Reads the persistent data directory once, now.
    explicit FileSaver(const std::string& fileName)
        : editorSavePath("Assets/" + fileName),
          buildSavePath(Engine::Application::PersistentDataPath().string() + "/" + fileName)
    {
    }

private:
    std::string editorSavePath;
    std::string buildSavePath;
};

} // namespace Kelvane
