/// @file
/// HttpTransport: one HTTP POST at a time, for uploads that run off the frame loop. A request has its own
/// time limits and can be abandoned from another thread through its cancel flag. CurlTransport() is the
/// desktop and headless transport; libcurl is loaded the first time one is made, so a run that uploads
/// nothing never loads it.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace Engine {

/// One POST: where, as whom, what, and how long to wait.
struct HttpRequest {
    /// The full address, query included.
    std::string url;
    /// Basic authentication when user is not empty.
    std::string user;
    /// The password of `user`; never logged.
    std::string password;
    /// What is sent.
    std::string body;
    /// The body's media type.
    std::string contentType = "application/x-ndjson";
    /// The longest wait for a connection.
    std::chrono::milliseconds connectTimeout{5000};
    /// The longest the whole request may take.
    std::chrono::milliseconds totalTimeout{20000};
};

/// What came back.
struct HttpResponse {
    /// The HTTP status; 0 when no answer came.
    long status = 0;
    /// The answer's body, cut at 64 KiB.
    std::string body;
    /// Why no answer came (refused, timed out, cancelled, not HTTP); empty when one did.
    std::string failure;
};

/// Sends HTTP POST requests, one at a time.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    /// Sends the request and waits for the answer, at most the request's time limits, less once cancel
    /// turns true.
    virtual HttpResponse Post(const HttpRequest& request, const std::atomic<bool>& cancel) = 0;
};

/// A transport through libcurl (http and https only, no redirects followed); nullptr after one error
/// line when libcurl cannot be loaded.
std::shared_ptr<HttpTransport> CurlTransport();

} // namespace Engine
