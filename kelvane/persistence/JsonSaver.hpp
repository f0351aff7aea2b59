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

#include <nlohmann/json.hpp>

namespace Kelvane {

/// Stores the record as one line of JSON in "data.json".
template <Record T> class JsonSaver : public FileSaver<T> {
public:
    /// Reads the persistent data directory once, now.
    JsonSaver() : FileSaver<T>("data.json") {}

    using FileSaver<T>::GetPath;

protected:
    std::string Encode(const T& data) const override
    {
        return WriteRecord(data, RecordForm::Json, RecordTypeName<T>()).dump();
    }

    std::shared_ptr<T> Decode(const std::string& text, const std::string& path) const override
    {
        auto loaded = std::make_shared<T>();
        // Straight from the text; whatever that refuses is read again through the tree, which says why.
        if (text.find('\0') != std::string::npos || !RecordParser::FromJson(text, *loaded)) {
            loaded = std::make_shared<T>();
            ReadRecord(Parse(text, path), *loaded, path);
        }
        return loaded;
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
