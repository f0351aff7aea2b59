/// @file
/// BinarySaver<T>: keeps the record in "data.bin" as one CBOR item that carries the record type's name
/// (every record type shares that one file; loading another type's record fails). A save writes the new
/// record over the old content from the first byte and keeps the old tail when the new record is shorter;
/// a load reads the one record at the start and ignores the rest. Each save replaces the file atomically.
#pragma once

#include "kelvane/persistence/BinaryRecord.hpp"
#include "kelvane/persistence/FileSaver.hpp"
#include "kelvane/persistence/RecordParser.hpp"
#include "kelvane/persistence/RecordReader.hpp"
#include "kelvane/persistence/RecordTypeName.hpp"
#include "kelvane/persistence/RecordWriter.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"
#include "platform/storage/DurableFile.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Kelvane {

/// Stores the record as CBOR in "data.bin".
template <Record T> class BinarySaver : public FileSaver<T> {
public:
    /// Reads the persistent data directory once, now.
    BinarySaver() : FileSaver<T>("data.bin") {}

    using FileSaver<T>::GetPath;

    void Save(std::shared_ptr<const T> data) override
    {
        if (!data) {
            throw Engine::NullReferenceError("Data cannot be null");
        }
        std::vector<std::uint8_t> bytes;
        try {
            bytes = BinaryRecord::Encode(RecordTypeName<T>(),
                                         WriteRecord(*data, RecordForm::Cbor, RecordTypeName<T>()));
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("Serialization failed due to: ") + failure.what());
            throw;
        }
        try {
            // The new record goes over the old content from its first byte; a longer old tail stays.
            const std::string path = GetPath();
            FileSaver<T>::CheckSize(path, bytes.size());
            std::string content = Engine::DurableFile::ReadIfPresent(path, MaxSaveFileSize);
            content.resize(std::max(content.size(), bytes.size()));
            std::copy(bytes.begin(), bytes.end(), content.begin());
            Engine::DurableFile::Replace(path, content);
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("File save failed due to: ") + failure.what());
            throw;
        }
    }

    std::shared_ptr<T> Load() override
    {
        const std::string path = GetPath();
        const std::optional<std::string> bytes = FileSaver<T>::ReadExisting(path);
        if (!bytes) {
            auto record = std::make_shared<T>();
            record->Init();
            Save(record);
            return record;
        }
        try {
            auto loaded = std::make_shared<T>();
            // Straight from the bytes; whatever that refuses is read again through the tree, which says why.
            if (!RecordParser::FromCbor(*bytes, *loaded, RecordTypeName<T>(), BinaryRecord::MaxDepth)) {
                loaded = std::make_shared<T>();
                ReadRecord(BinaryRecord::Decode(*bytes, RecordTypeName<T>(), path), *loaded, path);
            }
            return loaded;
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("Deserialization failed due to: ") + failure.what());
            throw;
        }
    }
};

} // namespace Kelvane
