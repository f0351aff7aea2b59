// FileSaver<T>: what both savers share: the two paths of their one file (under "Assets/" inside the editor,
// else in the persistent data directory, read once when the saver is built), the choice between them at
// every call, and removing the file.
#pragma once

#include "kelvane/persistence/ISaver.hpp"
#include "platform/core/Application.hpp"
#include "platform/storage/DurableFile.hpp"

#include <string>

namespace Kelvane {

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
        if (Engine::DurableFile::Exists(GetPath())) {
            Engine::DurableFile::Remove(GetPath());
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
