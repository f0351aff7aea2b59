// libcurl is opened with dlopen rather than linked: it brings a dozen libraries (TLS, HTTP/2, name
// services) that the process would otherwise load at every start, uploading or not.
#include "platform/services/HttpTransport.hpp"

#include "platform/core/Log.hpp"

#ifdef __EMSCRIPTEN__

namespace Engine {

// The page has no libcurl: it delivers through the browser's own fetch.
std::shared_ptr<HttpTransport> CurlTransport()
{
    // The same result as a desktop libcurl that cannot be loaded, so one null check covers both
    // builds.
    return nullptr;
}

} // namespace Engine

#else

#include <curl/curl.h>
#include <dlfcn.h>
#include <fmt/format.h>
#include <mutex>

namespace Engine {
namespace {

// The types come from curl.h through decltype, which does not evaluate its operand, so naming the
// functions here creates no link dependency on libcurl.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFree = nullptr;
};

// Looks up one symbol and stores it as the type of the pointer it is given; false when the library
// does not export that name.
template <typename Function> bool Bind(void* library, Function& function, const char* name)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

/// The library's functions, loaded once; nullptr when it cannot be.
const Curl* Loaded()
{
    static std::once_flag once;
    static Curl curl;
    static bool ready = false;
    // A failed load is not tried again: ready stays false, and later calls return nullptr without
    // another log line.
    std::call_once(once, [] {
        // RTLD_NOW makes unresolved symbols fail here rather than in the middle of an upload, and
        // RTLD_LOCAL keeps the library's symbols out of later lookups. The handle is never closed,
        // so the bound pointers stay valid until the process ends.
        void* library = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            Log::Error(fmt::format("Analytics upload: off, couldn't load libcurl: {}", ::dlerror()));
            return;
        }
        // The chain stops at the first missing name and leaves the later pointers null, so the
        // table is handed out only when all of them were bound.
        ready = Bind(library, curl.globalInit, "curl_global_init") &&
                Bind(library, curl.init, "curl_easy_init") &&
                Bind(library, curl.setopt, "curl_easy_setopt") &&
                Bind(library, curl.perform, "curl_easy_perform") &&
                Bind(library, curl.getinfo, "curl_easy_getinfo") &&
                Bind(library, curl.cleanup, "curl_easy_cleanup") &&
                Bind(library, curl.strerror, "curl_easy_strerror") &&
                Bind(library, curl.slistAppend, "curl_slist_append") &&
                Bind(library, curl.slistFree, "curl_slist_free_all");
        if (!ready) {
            Log::Error("Analytics upload: off, libcurl lacks a function it needs");
            return;
        }
        // Has to succeed before the first easy handle is made; call_once keeps two threads from
        // running it together.
        ready = curl.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!ready) {
            Log::Error("Analytics upload: off, libcurl did not start");
        }
    });
    return ready ? &curl : nullptr;
}

// Answers longer than this are not an acknowledgement anyway; the rest is dropped unread.
constexpr std::size_t LongestAnswer = 64 * 1024;

// libcurl's write callback, called once for each piece of the answer as it arrives.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    // With 65000 bytes kept and 1000 arriving, 536 are appended to reach 65536. The inner min
    // keeps the unsigned subtraction from wrapping. The full 1000 is still returned, because
    // libcurl takes a smaller count as a write error and ends the transfer.
    body->append(data, std::min(bytes, LongestAnswer - std::min(LongestAnswer, body->size())));
    return bytes;
}

// libcurl calls this during the transfer; a nonzero result makes it stop with
// CURLE_ABORTED_BY_CALLBACK, which Post reports as "cancelled".
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

class LibcurlTransport final : public HttpTransport {
public:
    explicit LibcurlTransport(const Curl& curl) : curl_(curl) {}

    // Makes a fresh easy handle for each request, so no option or credential carries over from an
    // earlier one.
    HttpResponse Post(const HttpRequest& request, const std::atomic<bool>& cancel) override
    {
        HttpResponse response;
        CURL* easy = curl_.init();
        if (!easy) {
            response.failure = "libcurl could not make a request";
            return response;
        }
        curl_slist* headers = curl_.slistAppend(nullptr, ("Content-Type: " + request.contentType).c_str());
        curl_.setopt(easy, CURLOPT_URL, request.url.c_str());
        curl_.setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its timeouts, which do not suit a process with
        // several threads. The L suffixes and casts matter: setopt is variadic, so each number
        // must already have the type the option expects.
        curl_.setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_.setopt(easy, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying the body, so the request must stay unchanged
        // until perform returns. The explicit size lets the body hold zero bytes.
        curl_.setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl_.setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        curl_.setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_.setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count()));
        curl_.setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count()));
        curl_.setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
        curl_.setopt(easy, CURLOPT_WRITEDATA, &response.body);
        // The progress callback runs only with this set to 0; without it the cancel flag would
        // never be looked at.
        curl_.setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_.setopt(easy, CURLOPT_XFERINFOFUNCTION, &Progress);
        curl_.setopt(easy, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(&cancel));
        if (!request.user.empty()) {
            curl_.setopt(easy, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_.setopt(easy, CURLOPT_USERNAME, request.user.c_str());
            curl_.setopt(easy, CURLOPT_PASSWORD, request.password.c_str());
        }
        const CURLcode result = curl_.perform(easy);
        // CURLE_OK means only that the transfer finished: a 500 also lands here, with its status
        // set and failure left empty.
        if (result == CURLE_OK) {
            curl_.getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        } else {
            response.failure = result == CURLE_ABORTED_BY_CALLBACK ? "cancelled" : curl_.strerror(result);
        }
        // The handle only points to the header list, so the list is freed after the transfer, not
        // once it is set.
        curl_.slistFree(headers);
        curl_.cleanup(easy);
        return response;
    }

private:
    // Refers to the static table in Loaded, which outlives the transports in normal use.
    const Curl& curl_;
};

} // namespace

std::shared_ptr<HttpTransport> CurlTransport()
{
    const Curl* curl = Loaded();
    return curl ? std::make_shared<LibcurlTransport>(*curl) : nullptr;
}

} // namespace Engine

#endif
