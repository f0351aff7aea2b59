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
#include "platform/storage/DurableFile.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Kelvane {

/// Stores the record as CBOR in "data.bin".
template <Record T> class BinarySaver : public FileSaver<T> {
public:
    /// Reads the persistent data directory once, now.
    BinarySaver() : FileSaver<T>("data.bin") {}

    using FileSaver<T>::GetPath;

protected:
    std::string Encode(const T& data) const override
    {
        const std::vector<std::uint8_t> bytes = BinaryRecord::Encode(
            RecordTypeName<T>(), WriteRecord(data, RecordForm::Cbor, RecordTypeName<T>()));
        return std::string(bytes.begin(), bytes.end());
    }

    // The new record goes over the old content from its first byte; a longer old tail stays.
    std::string Content(const std::string& path, std::string encoded) const override
    {
        std::string content = Engine::DurableFile::ReadIfPresent(path, MaxSaveFileSize);
        content.resize(std::max(content.size(), encoded.size()));
        std::copy(encoded.begin(), encoded.end(), content.begin());
        return content;
    }

    std::shared_ptr<T> Decode(const std::string& bytes, const std::string& path) const override
    {
        auto loaded = std::make_shared<T>();
        // Straight from the bytes; whatever that refuses is read again through the tree, which says why.
        if (!RecordParser::FromCbor(bytes, *loaded, RecordTypeName<T>(), BinaryRecord::MaxDepth)) {
            loaded = std::make_shared<T>();
            ReadRecord(BinaryRecord::Decode(bytes, RecordTypeName<T>(), path), *loaded, path);
        }
        return loaded;
    }
};

} // namespace Kelvane
