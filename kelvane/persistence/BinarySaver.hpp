// BinarySaver<T>: keeps the record in "data.bin" as one CBOR item that carries the record type's name
// (every record type shares that one file; loading another type's record fails). A save writes the new
// record over the old content from the first byte and keeps the old tail when the new record is shorter;
// a load reads the one record at the start and ignores the rest. Each save replaces the file atomically.
#pragma once

#include "kelvane/persistence/AtomicFile.hpp"
#include "kelvane/persistence/BinaryRecord.hpp"
#include "kelvane/persistence/FileSaver.hpp"
#include "kelvane/persistence/RecordReader.hpp"
#include "kelvane/persistence/RecordTypeName.hpp"
#include "kelvane/persistence/RecordWriter.hpp"
#include "kelvane/persistence/SaveFile.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"

#include <algorithm>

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
        const std::string path = GetPath();
        // Opening: the old content (kept past the new record's end) and the file that replaces it.
        std::string content = SaveFile::ReadIfPresent(path);
        AtomicFile file(path);
        try {
            const auto bytes = BinaryRecord::Encode(
                RecordTypeName<T>(), WriteRecord(*data, RecordForm::Cbor, RecordTypeName<T>()));
            content.resize(std::max(content.size(), bytes.size()));
            std::copy(bytes.begin(), bytes.end(), content.begin());
            file.Commit(content);
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("Serialization failed due to: ") + failure.what());
            throw;
        }
    }

    std::shared_ptr<T> Load() override
    {
        const std::string path = GetPath();
        auto record = std::make_shared<T>();
        if (!SaveFile::Exists(path)) {
            record->Init();
            Save(record);
            return record;
        }
        FileDescriptor file = SaveFile::Open(path);
        try {
            auto loaded = std::make_shared<T>();
            const std::string bytes = SaveFile::ReadAll(file, path);
            ReadRecord(BinaryRecord::Decode(bytes, RecordTypeName<T>(), path), *loaded, path);
            return loaded;
        } catch (const std::exception& failure) {
            Engine::Log::Error(std::string("Deserialization failed due to: ") + failure.what());
            throw;
        }
    }
};

} // namespace Kelvane
