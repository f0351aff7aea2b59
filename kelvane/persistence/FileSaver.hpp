// FileSaver<T>: what both savers share: the two paths of their one file (under "Assets/" inside the editor,
// else in the persistent data directory, read once when the saver is built), the choice between them at
// every call, and removing the file.
#pragma once

#include "kelvane/persistence/ISaver.hpp"
#include "kelvane/persistence/SaveFile.hpp"
#include "platform/storage/Application.hpp"

#include <string>

namespace Kelvane {

/// The paths and file removal both savers share.
template <Record T> class FileSaver : public ISaver<T> {
public:
    const std::string& EditorSavePath() const override { return editorSavePath; }
    const std::string& BuildSavePath() const override { return buildSavePath; }
    std::string GetPath() const override
    {
        return Engine::Application::IsEditor() ? editorSavePath : buildSavePath;
    }

    void Delete() override
    {
        if (SaveFile::Exists(GetPath())) {
            SaveFile::Remove(GetPath());
        }
    }

protected:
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
