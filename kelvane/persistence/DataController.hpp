/// @file
/// DataController<T>: the one entry point for persisting records of type T. One controller per record
/// type, created on first use of Instance() and kept until the program ends; it owns one saver and
/// forwards save, load and delete to it, initialising itself with the JSON saver when used uninitialised.
/// The concurrent variants run the saver call on a new worker thread and block until it ends; a failure
/// there never reaches the caller nor ends the program (the saver has logged it where its step logs).
/// Not locked: use a controller from one thread at a time. Tests that need a fresh controller of a type
/// drop it through DataControllerTestAccess<T>, which only tests define.
#pragma once

#include "kelvane/persistence/BinarySaver.hpp"
#include "kelvane/persistence/ISaver.hpp"
#include "kelvane/persistence/JsonSaver.hpp"
#include "kelvane/persistence/SaveType.hpp"
#include "platform/core/Errors.hpp"
#include "platform/core/Log.hpp"

#include <memory>
#include <thread>

namespace Kelvane {

/// The per-type entry point that forwards save, load and delete to its saver.
template <Record T> class DataController {
public:
    /// The controller of record type T, created on first access.
    static DataController& Instance()
    {
        if (!instance) {
            instance.reset(new DataController());
        }
        return *instance;
    }

    /// Chooses the saver once; later calls only log "DataController is already initialized.".
    void Initialize(SaveType saveType)
    {
        if (isInitialized) {
            Engine::Log::Info("DataController is already initialized.");
            return;
        }
        isInitialized = true;
        InitSaver(saveType);
    }

    /// Replaces the saver only: a controller never initialised still falls back to JSON at first use.
    void ForceInitialize(SaveType saveType) { InitSaver(saveType); }

    /// Writes the record through the saver (JSON when not initialised); the saver's failures pass on.
    void Save(std::shared_ptr<const T> data)
    {
        InitializationCheck();
        Saver().Save(std::move(data));
    }

    /// The stored record, or a new one after Init() when there is no file; the saver's failures pass on.
    std::shared_ptr<T> Load()
    {
        InitializationCheck();
        return Saver().Load();
    }

    /// Removes the save file, if any.
    void Delete()
    {
        InitializationCheck();
        Saver().Delete();
    }

    /// Save on a worker thread; returns once the worker has ended, normally even when it failed.
    void SaveConcurrent(std::shared_ptr<const T> data)
    {
        WorkerJob<std::shared_ptr<const T>> job{this, std::move(data)};
        InitializationCheck();
        RunOnWorker([&job] { job.controller->Saver().Save(job.record); });
    }

    /// Load on a worker thread; when the worker fails, the default-constructed record (Init() not run).
    std::shared_ptr<T> LoadConcurrent()
    {
        WorkerJob<std::shared_ptr<T>> job{this, nullptr};
        InitializationCheck();
        job.record = std::make_shared<T>();
        RunOnWorker([&job] { job.record = job.controller->Saver().Load(); });
        return job.record;
    }

private:
    template <Record> friend struct DataControllerTestAccess;

    /// One per concurrent call: the worker reads or fills the record slot while the caller waits.
    template <class Slot> struct WorkerJob {
        DataController* controller;
        Slot record;
    };

    DataController() = default;

    void InitSaver(SaveType saveType)
    {
        switch (saveType) {
        case SaveType::Json:
            dataSaver = std::make_unique<JsonSaver<T>>();
            break;
        case SaveType::Binary:
            dataSaver = std::make_unique<BinarySaver<T>>();
            break;
        }
    }

    void InitializationCheck()
    {
        if (isInitialized) {
            return;
        }
        Engine::Log::Info("DataController is not initialized, initializing with Json save type");
        Initialize(SaveType::Json);
    }

    /// Reachable without a saver only after Initialize with a value outside SaveType.
    ISaver<T>& Saver()
    {
        if (!dataSaver) {
            throw Engine::NullReferenceError("DataController has no saver: it was initialized with a value "
                                             "outside SaveType");
        }
        return *dataSaver;
    }

    /// Swallows the failure: the saver has logged it, and escaping a thread would end the program.
    template <class Work> static void RunOnWorker(Work work)
    {
        std::thread worker([&work] {
            try {
                work();
            } catch (...) {
            }
        });
        worker.join();
    }

    static inline std::unique_ptr<DataController> instance;
    std::unique_ptr<ISaver<T>> dataSaver;
    bool isInitialized = false;
};

} // namespace Kelvane
