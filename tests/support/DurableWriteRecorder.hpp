// A durable-write listener that records the files it hears of, installed while it lives (the one before
// it is put back afterwards), for tests of the writers that must report their durable writes.
#pragma once

#include "platform/storage/DurableWrites.hpp"

#include <filesystem>
#include <memory>
#include <vector>

class DurableWriteRecorder {
public:
    DurableWriteRecorder() : files_(std::make_shared<Listener>())
    {
        previous_ = Engine::DurableWrites::SetListener(files_);
    }
    ~DurableWriteRecorder() { Engine::DurableWrites::SetListener(previous_); }
    DurableWriteRecorder(const DurableWriteRecorder&) = delete;
    DurableWriteRecorder& operator=(const DurableWriteRecorder&) = delete;

    const std::vector<std::filesystem::path>& Files() const { return files_->written; }
    void Clear() { files_->written.clear(); }

private:
    struct Listener : Engine::DurableWriteListener {
        void Written(const std::filesystem::path& file) override { written.push_back(file); }
        std::vector<std::filesystem::path> written;
    };
    std::shared_ptr<Listener> files_;
    std::shared_ptr<Engine::DurableWriteListener> previous_;
};
