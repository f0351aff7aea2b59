// The window library (SDL2) is opened the first time the window host calls into it, not when the program
// starts: a run without a window (headless, the level table, the tools) never loads it or the few dozen
// libraries it pulls in. Each function the hosts use is defined here under its own name and forwards to
// the library's; where the library cannot be opened, each answers as SDL does on failure, and
// SDL_GetError says why. A function of SDL's that the hosts start using is added to the list below.
#include <SDL2/SDL.h>

#include <dlfcn.h>
#include <string>

namespace {

// The one list of names, expanded twice: into the pointers of Library and into the lookups of
// Open. The forwarding functions further down are written out by hand, so a name added here needs
// its own definition there as well.
#define SPLITRAIL_SDL_FUNCTIONS(X)                                                                           \
    X(SDL_BuildAudioCVT)                                                                                     \
    X(SDL_CloseAudioDevice)                                                                                  \
    X(SDL_ConvertAudio)                                                                                      \
    X(SDL_CreateWindow)                                                                                      \
    X(SDL_DestroyWindow)                                                                                     \
    X(SDL_FreeWAV)                                                                                           \
    X(SDL_GL_CreateContext)                                                                                  \
    X(SDL_GL_DeleteContext)                                                                                  \
    X(SDL_GL_GetDrawableSize)                                                                                \
    X(SDL_GL_MakeCurrent)                                                                                    \
    X(SDL_GL_ResetAttributes)                                                                                \
    X(SDL_GL_SetAttribute)                                                                                   \
    X(SDL_GL_SetSwapInterval)                                                                                \
    X(SDL_GL_SwapWindow)                                                                                     \
    X(SDL_GameControllerClose)                                                                               \
    X(SDL_GameControllerGetJoystick)                                                                         \
    X(SDL_GameControllerHasRumble)                                                                           \
    X(SDL_GameControllerName)                                                                                \
    X(SDL_GameControllerOpen)                                                                                \
    X(SDL_GameControllerRumble)                                                                              \
    X(SDL_GetError)                                                                                          \
    X(SDL_GetWindowSize)                                                                                     \
    X(SDL_InitSubSystem)                                                                                     \
    X(SDL_JoystickGetDeviceInstanceID)                                                                       \
    X(SDL_JoystickInstanceID)                                                                                \
    X(SDL_LoadWAV_RW)                                                                                        \
    X(SDL_LockAudioDevice)                                                                                   \
    X(SDL_OpenAudioDevice)                                                                                   \
    X(SDL_PauseAudioDevice)                                                                                  \
    X(SDL_PollEvent)                                                                                         \
    X(SDL_QuitSubSystem)                                                                                     \
    X(SDL_RWFromFile)                                                                                        \
    X(SDL_ResetHint)                                                                                         \
    X(SDL_SetHintWithPriority)                                                                               \
    X(SDL_SetWindowMinimumSize)                                                                              \
    X(SDL_UnlockAudioDevice)

// The library's entry points, one pointer for each name in the list. As Open returns it, either
// every pointer is set and error is empty, or every pointer is null and error says why; the
// forwarders rely on this when they test only their own pointer.
struct Library {
// The type comes from SDL's own declaration, so a pointer cannot drift from the header's
// signature. The leading :: is needed because the field has the same name as the function it
// points to.
#define SPLITRAIL_SDL_POINTER(name) decltype(&::name) name = nullptr;
    SPLITRAIL_SDL_FUNCTIONS(SPLITRAIL_SDL_POINTER)
#undef SPLITRAIL_SDL_POINTER
    std::string error;
};

// Opens the library and looks up each listed function. The handle is not closed on any path, so
// the pointers stay valid for as long as the program runs.
Library Open()
{
    Library library;
    // RTLD_NOW resolves the library's own references here, so that one that cannot be met fails
    // this call and not a later one in mid-run. RTLD_LOCAL keeps its symbols from serving other
    // libraries loaded later.
    void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message as it returns it, so it is asked once and the answer kept. It
        // may be null, which must not be added to a std::string; the file name stands in then.
        const char* why = dlerror();
        library.error = std::string("cannot load the window library: ") + (why ? why : "libSDL2-2.0.so.0");
        return library;
    }
    // Filled apart from library, whose pointers stay null: when a lookup fails, the half-filled
    // table is dropped and library goes back with only its error set.
    Library found;
    bool complete = true;
// Searching through the handle finds the library's function and not the forwarder of the same name
// in this program. The test of complete keeps the first missing name in the message: if
// SDL_ResetHint and SDL_PollEvent were both absent, the list's order would report SDL_PollEvent.
#define SPLITRAIL_SDL_LOOKUP(name)                                                                           \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                  \
    if (found.name == nullptr && complete) {                                                                 \
        complete = false;                                                                                    \
        library.error = "the window library lacks " #name;                                                   \
    }
    SPLITRAIL_SDL_FUNCTIONS(SPLITRAIL_SDL_LOOKUP)
#undef SPLITRAIL_SDL_LOOKUP
    // All or nothing: a library missing one function is used for none.
    return complete ? found : library;
}

// Opens the library on the first call and hands out the same table from then on. The language runs
// a local static's initialiser once, even when threads arrive together. A failed open is kept too,
// so it is not tried again in this run.
const Library& Sdl()
{
    static const Library library = Open();
    return library;
}

} // namespace

extern "C" {

// Defined with C linkage under SDL's own name, so the hosts' calls link to this function. The
// failure answer has to be -1, because 0 from this call means that no conversion is needed.
int SDLCALL SDL_BuildAudioCVT(SDL_AudioCVT* cvt, SDL_AudioFormat src_format, Uint8 src_channels, int src_rate,
                              SDL_AudioFormat dst_format, Uint8 dst_channels, int dst_rate)
{
    auto* call = Sdl().SDL_BuildAudioCVT;
    return call ? call(cvt, src_format, src_channels, src_rate, dst_format, dst_channels, dst_rate) : -1;
}

// Does nothing without the library: SDL_OpenAudioDevice has then given out no device to close.
void SDLCALL SDL_CloseAudioDevice(SDL_AudioDeviceID dev)
{
    if (auto* call = Sdl().SDL_CloseAudioDevice) {
        call(dev);
    }
}

int SDLCALL SDL_ConvertAudio(SDL_AudioCVT* cvt)
{
    auto* call = Sdl().SDL_ConvertAudio;
    return call ? call(cvt) : -1;
}

// A null window sends the caller to SDL_GetError, which then gives the reason the library did not
// open.
SDL_Window* SDLCALL SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags)
{
    auto* call = Sdl().SDL_CreateWindow;
    return call ? call(title, x, y, w, h, flags) : nullptr;
}

void SDLCALL SDL_DestroyWindow(SDL_Window* window)
{
    if (auto* call = Sdl().SDL_DestroyWindow) {
        call(window);
    }
}

// The buffers freed here come from SDL_LoadWAV_RW, which hands out none without the library.
void SDLCALL SDL_FreeWAV(Uint8* audio_buf)
{
    if (auto* call = Sdl().SDL_FreeWAV) {
        call(audio_buf);
    }
}

SDL_GLContext SDLCALL SDL_GL_CreateContext(SDL_Window* window)
{
    auto* call = Sdl().SDL_GL_CreateContext;
    return call ? call(window) : nullptr;
}

void SDLCALL SDL_GL_DeleteContext(SDL_GLContext context)
{
    if (auto* call = Sdl().SDL_GL_DeleteContext) {
        call(context);
    }
}

// Without the library w and h are left unwritten, so a caller that reads them regardless must set
// them first.
void SDLCALL SDL_GL_GetDrawableSize(SDL_Window* window, int* w, int* h)
{
    if (auto* call = Sdl().SDL_GL_GetDrawableSize) {
        call(window, w, h);
    }
}

int SDLCALL SDL_GL_MakeCurrent(SDL_Window* window, SDL_GLContext context)
{
    auto* call = Sdl().SDL_GL_MakeCurrent;
    return call ? call(window, context) : -1;
}

void SDLCALL SDL_GL_ResetAttributes()
{
    if (auto* call = Sdl().SDL_GL_ResetAttributes) {
        call();
    }
}

int SDLCALL SDL_GL_SetAttribute(SDL_GLattr attr, int value)
{
    auto* call = Sdl().SDL_GL_SetAttribute;
    return call ? call(attr, value) : -1;
}

// The -1 returned here means failure; passed in as the interval, the same number asks SDL for
// adaptive sync.
int SDLCALL SDL_GL_SetSwapInterval(int interval)
{
    auto* call = Sdl().SDL_GL_SetSwapInterval;
    return call ? call(interval) : -1;
}

void SDLCALL SDL_GL_SwapWindow(SDL_Window* window)
{
    if (auto* call = Sdl().SDL_GL_SwapWindow) {
        call(window);
    }
}

void SDLCALL SDL_GameControllerClose(SDL_GameController* gamecontroller)
{
    if (auto* call = Sdl().SDL_GameControllerClose) {
        call(gamecontroller);
    }
}

SDL_Joystick* SDLCALL SDL_GameControllerGetJoystick(SDL_GameController* gamecontroller)
{
    auto* call = Sdl().SDL_GameControllerGetJoystick;
    return call ? call(gamecontroller) : nullptr;
}

// Without the library no controller can be open, so the answer is that there is no rumble.
SDL_bool SDLCALL SDL_GameControllerHasRumble(SDL_GameController* gamecontroller)
{
    auto* call = Sdl().SDL_GameControllerHasRumble;
    return call ? call(gamecontroller) : SDL_FALSE;
}

const char* SDLCALL SDL_GameControllerName(SDL_GameController* gamecontroller)
{
    auto* call = Sdl().SDL_GameControllerName;
    return call ? call(gamecontroller) : nullptr;
}

SDL_GameController* SDLCALL SDL_GameControllerOpen(int joystick_index)
{
    auto* call = Sdl().SDL_GameControllerOpen;
    return call ? call(joystick_index) : nullptr;
}

int SDLCALL SDL_GameControllerRumble(SDL_GameController* gamecontroller, Uint16 low_frequency_rumble,
                                     Uint16 high_frequency_rumble, Uint32 duration_ms)
{
    auto* call = Sdl().SDL_GameControllerRumble;
    return call ? call(gamecontroller, low_frequency_rumble, high_frequency_rumble, duration_ms) : -1;
}

// Once the library is open this is SDL's own message. Otherwise it is the text kept by Open, the
// same on every call; the string belongs to the static table, so the caller must not free it.
const char* SDLCALL SDL_GetError()
{
    auto* call = Sdl().SDL_GetError;
    return call ? call() : Sdl().error.c_str();
}

// As with the drawable size, w and h stay unwritten when there is no library.
void SDLCALL SDL_GetWindowSize(SDL_Window* window, int* w, int* h)
{
    if (auto* call = Sdl().SDL_GetWindowSize) {
        call(window, w, h);
    }
}

int SDLCALL SDL_InitSubSystem(Uint32 flags)
{
    auto* call = Sdl().SDL_InitSubSystem;
    return call ? call(flags) : -1;
}

// The failure answer is -1 because 0 is a valid instance id in SDL2.
SDL_JoystickID SDLCALL SDL_JoystickGetDeviceInstanceID(int device_index)
{
    auto* call = Sdl().SDL_JoystickGetDeviceInstanceID;
    return call ? call(device_index) : -1;
}

SDL_JoystickID SDLCALL SDL_JoystickInstanceID(SDL_Joystick* joystick)
{
    auto* call = Sdl().SDL_JoystickInstanceID;
    return call ? call(joystick) : -1;
}

// Without the library this returns before touching src, freesrc or the outputs. No stream is left
// open by that, as SDL_RWFromFile gives null in the same case; the caller must not read audio_buf
// or audio_len after a null result.
SDL_AudioSpec* SDLCALL SDL_LoadWAV_RW(SDL_RWops* src, int freesrc, SDL_AudioSpec* format, Uint8** audio_buf,
                                      Uint32* audio_len)
{
    auto* call = Sdl().SDL_LoadWAV_RW;
    return call ? call(src, freesrc, format, audio_buf, audio_len) : nullptr;
}

// With no library there is no open device and so no audio callback to hold off; skipping the lock
// is matched by SDL_UnlockAudioDevice skipping its half.
void SDLCALL SDL_LockAudioDevice(SDL_AudioDeviceID dev)
{
    if (auto* call = Sdl().SDL_LockAudioDevice) {
        call(dev);
    }
}

// Failure is 0, which SDL does not use as the id of an opened device. The id type is unsigned, so
// -1 would turn into a large number that looks like a real one.
SDL_AudioDeviceID SDLCALL SDL_OpenAudioDevice(const char* device, int iscapture, const SDL_AudioSpec* desired,
                                              SDL_AudioSpec* obtained, int allowed_changes)
{
    auto* call = Sdl().SDL_OpenAudioDevice;
    return call ? call(device, iscapture, desired, obtained, allowed_changes) : 0;
}

// SDL opens a device paused, and a pause_on of 0 is what starts its callback.
void SDLCALL SDL_PauseAudioDevice(SDL_AudioDeviceID dev, int pause_on)
{
    if (auto* call = Sdl().SDL_PauseAudioDevice) {
        call(dev, pause_on);
    }
}

// Failure has to read as an empty queue: a loop that polls while the result is not zero ends at
// once on 0, but would spin on -1 with an event nobody filled in.
int SDLCALL SDL_PollEvent(SDL_Event* event)
{
    auto* call = Sdl().SDL_PollEvent;
    return call ? call(event) : 0;
}

void SDLCALL SDL_QuitSubSystem(Uint32 flags)
{
    if (auto* call = Sdl().SDL_QuitSubSystem) {
        call(flags);
    }
}

SDL_RWops* SDLCALL SDL_RWFromFile(const char* file, const char* mode)
{
    auto* call = Sdl().SDL_RWFromFile;
    return call ? call(file, mode) : nullptr;
}

SDL_bool SDLCALL SDL_ResetHint(const char* name)
{
    auto* call = Sdl().SDL_ResetHint;
    return call ? call(name) : SDL_FALSE;
}

// SDL_FALSE is also SDL's answer when a hint was not set, so callers need no separate case for a
// library that did not open.
SDL_bool SDLCALL SDL_SetHintWithPriority(const char* name, const char* value, SDL_HintPriority priority)
{
    auto* call = Sdl().SDL_SetHintWithPriority;
    return call ? call(name, value, priority) : SDL_FALSE;
}

void SDLCALL SDL_SetWindowMinimumSize(SDL_Window* window, int min_w, int min_h)
{
    if (auto* call = Sdl().SDL_SetWindowMinimumSize) {
        call(window, min_w, min_h);
    }
}

// Tests the same table as SDL_LockAudioDevice, which does not change after the first call, so a
// lock and its unlock are either both forwarded or both skipped.
void SDLCALL SDL_UnlockAudioDevice(SDL_AudioDeviceID dev)
{
    if (auto* call = Sdl().SDL_UnlockAudioDevice) {
        call(dev);
    }
}

} // extern "C"
