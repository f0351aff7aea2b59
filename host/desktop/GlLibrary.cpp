// The GL loader (libepoxy) is opened the first time a GL function is called, not when the program starts:
// loading it binds some 3,500 of its symbols, nearly half of what a headless start bound, for runs that
// never draw. Each GL entry point the hosts call is defined here, under the name the GL headers map it to,
// as a pointer that first opens the loader, calls through the loader's own pointer (which resolves the
// function for the current context) and then keeps what the loader resolved. The list of entry points is
// read from the hosts' sources when the build is configured (GlFunctions.inc), so a new GL call needs no
// edit here.
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <type_traits>

namespace {

void* Loader()
{
    static void* const handle = dlopen("libepoxy.so.0", RTLD_NOW | RTLD_LOCAL);
    return handle;
}

void* LoaderSymbol(const char* name)
{
    void* handle = Loader();
    return handle != nullptr ? dlsym(handle, name) : nullptr;
}

// A GL call with no loader to resolve it has no sound answer: the context could only have been made by a
// library this process cannot open. The window host checks the GL version (below) before drawing, so this
// is reached only by a caller that skipped that check.
[[noreturn]] void NoLoader(const char* name)
{
    const char* why = dlerror();
    std::fprintf(stderr, "cannot resolve %s: the GL loader libepoxy.so.0 did not open (%s)\n", name,
                 why != nullptr ? why : "unknown reason");
    std::abort();
}

template <typename Pointer> struct EntryPoint;

template <typename Result, typename... Arguments> struct EntryPoint<Result (*)(Arguments...)> {
    using Pointer = Result (*)(Arguments...);

    template <Pointer* Ours, const char* Name> static Result First(Arguments... arguments)
    {
        auto* theirs = static_cast<Pointer*>(LoaderSymbol(Name));
        if (theirs == nullptr) {
            NoLoader(Name);
        }
        const Pointer before = *Ours;
        // Where the loader is linked into the program as well, its own pointers are this file's and its
        // resolver has already stored the function in ours: keep that one.
        const auto keep = [&] {
            if (*Ours == before) {
                *Ours = *theirs;
            }
        };
        if constexpr (std::is_void_v<Result>) {
            (*theirs)(arguments...);
            keep();
        } else {
            Result result = (*theirs)(arguments...);
            keep();
            return result;
        }
    }
};

#define SPLITRAIL_GL_NAME(name) constexpr char name##Symbol[] = "epoxy_" #name;
#include "GlFunctions.inc"
#undef SPLITRAIL_GL_NAME

} // namespace

extern "C" {

#define SPLITRAIL_GL_NAME(name)                                                                              \
    decltype(epoxy_##name) epoxy_##name =                                                                    \
        &EntryPoint<decltype(epoxy_##name)>::First<&epoxy_##name, name##Symbol>;
#include "GlFunctions.inc"
#undef SPLITRAIL_GL_NAME

// No loader means no GL at all: version 0, which the window host reports as too old to draw with.
int epoxy_gl_version()
{
    auto* call = reinterpret_cast<int (*)()>(LoaderSymbol("epoxy_gl_version"));
    return call != nullptr ? call() : 0;
}

} // extern "C"
