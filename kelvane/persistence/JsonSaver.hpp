/// @file
/// JsonSaver<T>: keeps the record as one line of compact JSON text, UTF-8 without a byte-order mark, in
/// "data.json" (every record type shares that one file). Members missing from the text keep the record's
/// defaults. Each save replaces the file atomically: a crash mid-save leaves the old record or the new one.
#pragma once

#include "kelvane/persistence/FileSaver.hpp"
#include "kelvane/persistence/RecordParser.hpp"
#include "kelvane/persistence/RecordReader.hpp"
#include "kelvane/persistence/RecordTypeName.hpp"
#include "kelvane/persistence/RecordWriter.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/DurableFile.hpp"

#include <nlohmann/json.hpp>

namespace Kelvane {

/// Stores the record as one line of JSON in "data.json".
template <Record T> class JsonSaver : public FileSaver<T> {
public:
    /// Reads the persistent data directory once, now.
    JsonSaver() : FileSaver<T>("data.json") {}

    using FileSaver<T>::GetPath;

    void Save(std::shared_ptr<const T> data) override
    {
        if (!data) {
            throw Engine::NullReferenceError("Data cannot be null");
        }
        std::string text;
        try {
            text = WriteRecord(*data, RecordForm::Json, RecordTypeName<T>()).dump();
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("Serialization failed due to: ") + failure.what());
            throw;
        }
        try {
            const std::string path = GetPath();
            FileSaver<T>::CheckSize(path, text.size());
            Engine::DurableFile::Replace(path, text);
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("File save failed due to: ") + failure.what());
            throw;
        }
    }

    std::shared_ptr<T> Load() override
    {
        const std::string path = GetPath();
        const std::optional<std::string> text = FileSaver<T>::ReadExisting(path);
        if (!text) {
            auto record = std::make_shared<T>();
            record->Init();
            Save(record);
            return record;
        }
        try {
            auto loaded = std::make_shared<T>();
            // Straight from the text; whatever that refuses is read again through the tree, which says why.
            if (text->find('\0') != std::string::npos || !RecordParser::FromJson(*text, *loaded)) {
                loaded = std::make_shared<T>();
                ReadRecord(Parse(*text, path), *loaded, path);
            }
            return loaded;
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("Deserialization failed due to: ") + failure.what());
            throw;
        }
    }

private:
    /// The reader's own failure becomes the engine's, with the file's name in front of its message.
    static nlohmann::json Parse(const std::string& text, const std::string& path)
    {
        // The reader stops at a NUL as at the end of the text, so whatever follows one would pass unread.
        if (const auto nul = text.find('\0'); nul != std::string::npos) {
            throw Engine::FormatError(path + ": a NUL byte at offset " + std::to_string(nul) +
                                      " is not JSON text");
        }
        try {
            return nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& failure) {
            throw Engine::FormatError(path + ": " + failure.what());
        }
    }
};

} // namespace Kelvane
