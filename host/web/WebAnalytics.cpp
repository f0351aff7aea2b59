/*
 * Carries queued analytics from the game to a web endpoint through the browser's fetch. Start
 * builds the delivery settings from the page's query and the stored configuration; after that
 * Frame drives everything. An answer travels through one slot on Module, which the fetch's
 * callbacks fill and a later Frame empties, so the code depends on a single request being out at a
 * time. inFlight_ keeps to that: while it is set, Frame only polls the slot and begins nothing
 * new.
 */
#include "host/web/WebAnalytics.hpp"

#include "platform/core/Application.hpp"
#include "platform/services/AnalyticsUploader.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <emscripten/emscripten.h>

#include <array>
#include <string>

namespace Engine {
namespace {

// clang-format off
// The page's ?analytics= address made absolute, or "" when absent or on another origin.
EM_JS(int, splitrail_analytics_query, (char* buffer, int size), {
    var value = new URLSearchParams(location.search).get("analytics");
    if (!value) return 0;
    var url;
    try { url = new URL(value, location.href); } catch (e) { return 0; }
    if (url.origin !== location.origin) return 0;
    stringToUTF8(url.href, buffer, size);
    return 1;
});

// The slot is cleared before the fetch, so an answer left from an earlier request cannot pass for
// this one's. UTF8ToString copies the strings before this returns, so the caller may free its
// request at once. Keepalive lets the request finish even if the page is closed.
EM_JS(void, splitrail_analytics_post, (const char* url, const char* body, const char* user,
                                       const char* password), {
    var headers = {"Content-Type": "text/plain;charset=UTF-8"};
    var name = UTF8ToString(user);
    if (name) headers["Authorization"] = "Basic " + btoa(name + ":" + UTF8ToString(password));
    Module["splitrailAnalytics"] = null;
    fetch(UTF8ToString(url), {method: "POST", body: UTF8ToString(body), headers: headers,
                              credentials: "omit", keepalive: true, cache: "no-store"})
        .then(function (response) {
            // An HTTP error such as 500 also arrives here, with its own status, because fetch
            // rejects only when no response came. Returning the text's promise sends a body that
            // breaks off midway to the catch below, as status 0.
            return response.text().then(function (text) {
                Module["splitrailAnalytics"] = {status: response.status, text: text};
            });
        })
        .catch(function (error) {
            Module["splitrailAnalytics"] = {status: 0, text: String(error && error.message || error)};
        });
});

// The answer's status (0: none came) and the start of its text or of why none came; -1 while waiting.
EM_JS(int, splitrail_analytics_answer, (char* buffer, int size), {
    var answer = Module["splitrailAnalytics"];
    if (!answer) return -1;
    Module["splitrailAnalytics"] = null;
    stringToUTF8(answer.text.substring(0, 200), buffer, size);
    return answer.status;
});
// clang-format on

} // namespace

std::unique_ptr<WebAnalytics> WebAnalytics::Start()
{
    std::array<char, 2048> query{};
    std::string url =
        splitrail_analytics_query(query.data(), static_cast<int>(query.size())) ? query.data() : "";
    auto endpoint = AnalyticsEndpoint::Configured(url, Application::PersistentDataPath());
    if (!endpoint) {
        // The caller gets no object at all, so it must check for null before calling Frame.
        return nullptr;
    }
    AnalyticsDelivery::Settings settings;
    settings.endpoint = std::move(*endpoint);
    settings.directory = Application::PersistentDataPath();
    settings.installId = AnalyticsUploader::InstallId();
    return std::make_unique<WebAnalytics>(std::move(settings));
}

WebAnalytics::WebAnalytics(AnalyticsDelivery::Settings settings) : delivery_(std::move(settings)) {}

void WebAnalytics::Frame()
{
    const auto at = std::chrono::steady_clock::now();
    if (inFlight_) {
        // Two hundred characters can need more than 256 bytes in UTF-8; stringToUTF8 then cuts the
        // text to fit and still ends it with a zero.
        std::array<char, 256> text{};
        const int status = splitrail_analytics_answer(text.data(), static_cast<int>(text.size()));
        if (status < 0) {
            return;
        }
        inFlight_ = false;
        // With status 0 the text is the reason for the failure, otherwise it is the body the
        // server sent.
        HttpResponse response;
        response.status = status;
        (status == 0 ? response.failure : response.body) = text.data();
        if (status == 0 && response.failure.empty()) {
            response.failure = "no answer";
        }
        delivery_.End(response, at);
        // The next request starts in a later call at the earliest, even if more is waiting.
        return;
    }
    delivery_.Observe(std::chrono::system_clock::now());
    // Begin and End share the steady clock, which does not jump when the wall clock is set; only
    // Observe gets calendar time.
    AnalyticsDelivery::Outcome why{};
    if (const auto request = delivery_.Begin(at, false, why)) {
        splitrail_analytics_post(request->url.c_str(), request->body.c_str(), request->user.c_str(),
                                 request->password.c_str());
        inFlight_ = true;
    }
}

} // namespace Engine
