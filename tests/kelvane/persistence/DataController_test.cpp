/*
 * Checks the per-type controller that forwards saving, loading and deleting to a JSON or binary
 * saver. The first forwarded call on an uninitialised controller picks JSON and logs that once,
 * and Initialize or ForceInitialize can choose the saver explicitly. Direct calls pass failures on
 * to the caller, while the concurrent ones run on a worker, wait for it and contain its
 * exceptions. Controllers are static and outlive a test, so each case uses its own record type and
 * the fixture resets them all afterwards.
 */
#include "kelvane/persistence/DataController.hpp"
#include "tests/kelvane/persistence/SaveDirectory.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace Kelvane {

// The program keeps every controller until it ends; a test run starts each case from fresh ones, so
// that the cases also pass when repeated in one process.
template <Record T> struct DataControllerTestAccess {
    // The next Instance() call starts over with a fresh controller, so references taken before
    // this call must no longer be used.
    static void Forget() { DataController<T>::instance.reset(); }
};

} // namespace Kelvane

using namespace Kelvane;

namespace {

// Controllers live for the whole program, so each test takes a record type of its own (Note<N>).
template <int N> struct Note : IData {
    // Three values tell a record's origin apart: -1 is a plain default, 100 comes from Init, and
    // anything else was set by a test or read from a file.
    int value = -1;
    int initCalls = 0;
    // The thread that last ran Reflect, which happens on both saving and loading. Each Note<N> has
    // its own copy, so cases do not disturb each other. Tests read it only after the save or load
    // has returned.
    static inline std::thread::id lastReflectThread;

    void Init() override
    {
        ++initCalls;
        value = 100;
    }

    template <class V> void Reflect(V& v)
    {
        lastReflectThread = std::this_thread::get_id();
        v("value", value);
    }
};

template <int N> std::shared_ptr<Note<N>> MakeNote(int value)
{
    auto note = std::make_shared<Note<N>>();
    note->value = value;
    return note;
}

const std::string NotInitialized = "DataController is not initialized, initializing with Json save type";
const std::string AlreadyInitialized = "DataController is already initialized.";

// The record types the cases use, one each: Note<1> to Note<LastNote>.
constexpr int LastNote = 18;

class DataControllerTest : public SaveDirectoryTest {
protected:
    // Runs after each case. The sequence covers 0 to LastNote, so the one added here makes the
    // last number count; Note<0> is included although no case uses it.
    ~DataControllerTest() override { Forget(std::make_integer_sequence<int, LastNote + 1>()); }

    template <int... N> static void Forget(std::integer_sequence<int, N...>)
    {
        (DataControllerTestAccess<Note<N>>::Forget(), ...);
    }

    bool Has(const char* name) const { return std::filesystem::exists(data / name); }
    std::vector<std::string> InfoLines() const { return log.Texts(Engine::LogLevel::Info); }
};

} // namespace

TEST_F(DataControllerTest, InstanceIsOneControllerPerRecordType)
{
    auto& first = DataController<Note<1>>::Instance();
    EXPECT_EQ(&DataController<Note<1>>::Instance(), &first);
    // The two controllers have unrelated types, so their addresses can be compared only as void
    // pointers.
    EXPECT_NE(static_cast<void*>(&DataController<Note<2>>::Instance()), static_cast<void*>(&first));
    // Fetching a controller must not choose a saver yet; that waits for the first forwarded call.
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataControllerTest, FirstForwardedCallInitialisesWithJsonOnce)
{
    auto& saving = DataController<Note<3>>::Instance();
    saving.Save(MakeNote<3>(5));
    EXPECT_EQ(InfoLines(), std::vector<std::string>{NotInitialized});
    EXPECT_EQ(ReadBytes(data / "data.json"), "{\"value\":5}");
    EXPECT_EQ(saving.Load()->value, 5);
    saving.Delete();
    EXPECT_FALSE(Has("data.json"));
    // Still one line after a save, a load and a delete, so only the first of them initialised the
    // controller.
    EXPECT_EQ(InfoLines().size(), 1u);

    log.Clear();
    auto loaded = DataController<Note<4>>::Instance().Load();
    EXPECT_EQ(InfoLines(), std::vector<std::string>{NotInitialized});
    // The delete above left no file, so this load falls back to Init and writes the result out.
    EXPECT_EQ(loaded->initCalls, 1);
    EXPECT_TRUE(Has("data.json"));

    log.Clear();
    // The file written for Note<4> is still there, and both types share its path, so this delete
    // has something to remove.
    DataController<Note<5>>::Instance().Delete();
    EXPECT_EQ(InfoLines(), std::vector<std::string>{NotInitialized});
    EXPECT_FALSE(Has("data.json"));
}

TEST_F(DataControllerTest, SecondInitializeOnlyLogsAndKeepsTheFirstSaver)
{
    auto& controller = DataController<Note<6>>::Instance();
    controller.Initialize(SaveType::Binary);
    EXPECT_TRUE(log.Lines().empty());
    controller.Initialize(SaveType::Json);
    EXPECT_EQ(InfoLines(), std::vector<std::string>{AlreadyInitialized});
    // The file that appears shows which saver is in use: the binary one from the first call.
    controller.Save(MakeNote<6>(1));
    EXPECT_TRUE(Has("data.bin"));
    EXPECT_FALSE(Has("data.json"));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(DataControllerTest, ForcedSaverOfAFreshControllerGivesWayToJsonAtFirstUse)
{
    auto& controller = DataController<Note<7>>::Instance();
    // Forcing a saver does not count as initialising. The save below therefore still runs the
    // default initialisation, which replaces the binary saver with JSON.
    controller.ForceInitialize(SaveType::Binary);
    controller.Save(MakeNote<7>(1));
    EXPECT_EQ(InfoLines(), std::vector<std::string>{NotInitialized});
    EXPECT_TRUE(Has("data.json"));
    EXPECT_FALSE(Has("data.bin"));
}

TEST_F(DataControllerTest, ForceInitializeAfterInitializeSwapsTheSaverSilently)
{
    auto& controller = DataController<Note<8>>::Instance();
    controller.Initialize(SaveType::Json);
    // After a regular Initialize the forced saver stays, because no later call initialises again.
    // Nothing was saved before the swap, so no JSON file may exist.
    controller.ForceInitialize(SaveType::Binary);
    controller.Save(MakeNote<8>(9));
    EXPECT_EQ(controller.Load()->value, 9);
    EXPECT_EQ(controller.LoadConcurrent()->value, 9);
    EXPECT_TRUE(Has("data.bin"));
    EXPECT_FALSE(Has("data.json"));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(DataControllerTest, ControllersOfTwoRecordTypesShareTheSaveFile)
{
    DataController<Note<9>>::Instance().Initialize(SaveType::Json);
    DataController<Note<10>>::Instance().Initialize(SaveType::Json);
    DataController<Note<9>>::Instance().Save(MakeNote<9>(77));
    auto other = DataController<Note<10>>::Instance().Load();
    // The JSON text holds only the fields and no type name, so a record of another type with the
    // same field loads without complaint.
    EXPECT_EQ(other->value, 77);
    EXPECT_EQ(other->initCalls, 0);
}

TEST_F(DataControllerTest, SaveConcurrentWritesOnAWorkerAndReturnsWhenWritten)
{
    auto& controller = DataController<Note<11>>::Instance();
    controller.SaveConcurrent(MakeNote<11>(12));
    // The file can be read at once because the call returns only after the worker has finished.
    EXPECT_EQ(ReadBytes(data / "data.json"), "{\"value\":12}");
    EXPECT_NE(Note<11>::lastReflectThread, std::this_thread::get_id());
    EXPECT_EQ(InfoLines(), std::vector<std::string>{NotInitialized});
}

TEST_F(DataControllerTest, SaveConcurrentContainsTheWorkersFailure)
{
    auto& controller = DataController<Note<12>>::Instance();
    controller.Initialize(SaveType::Json);
    // Saving null throws on the worker. The exception stops there, and no log line is written for
    // it.
    EXPECT_NO_THROW(controller.SaveConcurrent(nullptr));
    EXPECT_TRUE(log.Lines().empty());

    // A directory in the file's place makes the replacement fail. The saver logs that, and the log
    // is the only sign of it the caller gets.
    std::filesystem::create_directory(data / "data.json");
    EXPECT_NO_THROW(controller.SaveConcurrent(MakeNote<12>(1)));
    const auto errors = log.Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("File save failed due to: could not replace " + DataFile("data.json"), 0), 0u)
        << errors[0];
}

TEST_F(DataControllerTest, LoadConcurrentReturnsTheStoredRecord)
{
    auto& controller = DataController<Note<13>>::Instance();
    controller.Initialize(SaveType::Binary);
    controller.Save(MakeNote<13>(31));
    auto loaded = controller.LoadConcurrent();
    EXPECT_EQ(loaded->value, 31);
    EXPECT_EQ(loaded->initCalls, 0);
    // The plain save above ran Reflect on this thread, so a different id now shows that the load
    // ran on the worker.
    EXPECT_NE(Note<13>::lastReflectThread, std::this_thread::get_id());
}

TEST_F(DataControllerTest, LoadConcurrentWithoutAFileReturnsTheInitialisedRecord)
{
    auto loaded = DataController<Note<14>>::Instance().LoadConcurrent();
    EXPECT_EQ(loaded->initCalls, 1);
    EXPECT_EQ(loaded->value, 100);
    EXPECT_EQ(ReadBytes(data / "data.json"), "{\"value\":100}");
    EXPECT_EQ(InfoLines(), std::vector<std::string>{NotInitialized});
}

TEST_F(DataControllerTest, LoadConcurrentThatFailsReturnsTheUninitialisedDefaultRecord)
{
    auto& controller = DataController<Note<15>>::Instance();
    controller.Initialize(SaveType::Json);
    WriteBytes(data / "data.json", "not json");
    auto loaded = controller.LoadConcurrent();
    ASSERT_NE(loaded, nullptr);
    // The worker's failed load yields a default-built record on which Init was never called, so a
    // caller can tell the failure from a missing file only by the log or these values.
    EXPECT_EQ(loaded->initCalls, 0);
    EXPECT_EQ(loaded->value, -1);
    const auto errors = log.Texts(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Deserialization failed due to: " + DataFile("data.json") + ": ", 0), 0u)
        << errors[0];
}

TEST_F(DataControllerTest, ForwardedFailuresPassThroughUnchanged)
{
    auto& controller = DataController<Note<16>>::Instance();
    controller.Initialize(SaveType::Json);
    EXPECT_THROW(controller.Save(nullptr), Engine::NullReferenceError);
    EXPECT_TRUE(log.Lines().empty());
    // This is valid JSON but an array, not an object, so it parses and is then refused as a
    // record.
    WriteBytes(data / "data.json", "[]");
    EXPECT_THROW(controller.Load(), Engine::FormatError);
    EXPECT_EQ(log.Texts(Engine::LogLevel::Error).size(), 1u);
}

TEST_F(DataControllerTest, AValueOutsideSaveTypeLeavesTheControllerWithoutASaver)
{
    auto& controller = DataController<Note<17>>::Instance();
    // The value 7 selects no saver, yet the controller counts as initialised. Forwarded calls
    // therefore do not fall back to JSON and fail on the absent saver instead.
    controller.Initialize(static_cast<SaveType>(7));
    EXPECT_THROW(controller.Save(MakeNote<17>(1)), Engine::NullReferenceError);
    EXPECT_THROW(controller.Load(), Engine::NullReferenceError);
    EXPECT_THROW(controller.Delete(), Engine::NullReferenceError);
    // The same failure happens on the worker here and is contained: the save does nothing, and the
    // load returns a default record with -1.
    EXPECT_NO_THROW(controller.SaveConcurrent(MakeNote<17>(1)));
    EXPECT_EQ(controller.LoadConcurrent()->value, -1);
    EXPECT_TRUE(DataEntries().empty());
    EXPECT_TRUE(log.Lines().empty());

    controller.ForceInitialize(static_cast<SaveType>(-3));
    EXPECT_THROW(controller.Save(MakeNote<17>(1)), Engine::NullReferenceError);
    // A forced valid type gives the controller a working saver again.
    controller.ForceInitialize(SaveType::Binary);
    controller.Save(MakeNote<17>(4));
    EXPECT_TRUE(Has("data.bin"));
}

TEST_F(DataControllerTest, ForceInitializeWithAValueOutsideSaveTypeKeepsTheSaver)
{
    auto& controller = DataController<Note<18>>::Instance();
    controller.Initialize(SaveType::Binary);
    // Here a saver already exists, and a value that selects none leaves it in place instead of
    // clearing it.
    controller.ForceInitialize(static_cast<SaveType>(2));
    controller.Save(MakeNote<18>(3));
    EXPECT_TRUE(Has("data.bin"));
    EXPECT_TRUE(log.Lines().empty());
}
