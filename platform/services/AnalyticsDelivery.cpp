/*
 * Carries reports from the queue file to the database's HTTP interface, one batch at a time. Begin
 * checks the timer, takes the process lock, reads a batch and remembers its last report and size;
 * the caller sends the request and hands the response to End, which judges it against that memory
 * and moves the queue's mark on success. Wait turns the outcome of either step into the time
 * before which Begin stays quiet. Only one request may be in flight, because a second Begin
 * replaces the remembered batch.
 */
#include "platform/services/AnalyticsDelivery.hpp"

#include "platform/core/Log.hpp"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <random>

namespace Engine {
namespace {

using Json = nlohmann::ordered_json;

// Letters, digits and the four marks stay as they are; any other byte becomes a percent sign and
// two hex digits, so a space gives %20. The unsigned cast matters: isalnum is undefined for
// negative values.
std::string PercentEncoded(std::string_view text)
{
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += c;
        } else {
            encoded += fmt::format("%{:02X}", byte);
        }
    }
    return encoded;
}

/// One row of the upload: ids first, then the report's fields as the file has them.
std::string Row(const AnalyticsQueue::Pending& report, const std::string& installId)
{
    Json row = Json::object();
    row["report_id"] = report.id;
    row["install_id"] = installId;
    row["seq"] = report.number;
    // Throws on text that is not JSON; it relies on Next having dropped the lines that
    // FromJsonLine rejects.
    const Json fields = Json::parse(report.line);
    // A report field named like one of the three ids would overwrite that id in its place, so
    // report fields must not use those names.
    for (const auto& [key, value] : fields.items()) {
        // A text column holds the properties: the database keeps them as the file writes them.
        row[key] = value.is_structured() ? Json(value.dump()) : value;
    }
    if (report.seenMs) {
        row["client_time"] = *report.seenMs;
    }
    // Without indentation the dump is a single line, with newlines inside strings escaped, so the
    // newline Begin adds really ends the row.
    return row.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// The first line of an answer, short and printable, for a log line.
std::string Excerpt(std::string_view body)
{
    // Without a newline, find gives the largest size and the limit of 160 bytes applies.
    std::string line(body.substr(0, std::min(body.find('\n'), std::size_t{160})));
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) >= 0x7f) {
            c = '?';
        }
    }
    return line;
}

} // namespace

AnalyticsDelivery::AnalyticsDelivery(Settings settings)
    : settings_(std::move(settings)), jitter_(std::random_device{}())
{
    // An address that already has a query is extended with '&' instead of starting a second one.
    const char joint = settings_.endpoint.url.find('?') == std::string::npos ? '?' : '&';
    insertUrl_ = settings_.endpoint.url + joint + "query=" + PercentEncoded(Insert);
    queue_ = std::make_unique<AnalyticsQueue>(settings_.directory, settings_.installId);
}

AnalyticsDelivery::~AnalyticsDelivery() = default;

// Wall-clock time, because it ends up in client_time; the pacing in Begin and End uses the steady
// clock, which clock changes do not move.
void AnalyticsDelivery::Observe(std::chrono::system_clock::time_point now)
{
    queue_->Observe(now);
}

// When a request is returned, `why` is left untouched. Every call first forgets the previous
// batch, so an End after an empty Begin answers Idle and marks nothing.
std::optional<HttpRequest> AnalyticsDelivery::Begin(std::chrono::steady_clock::time_point at, bool now,
                                                    Outcome& why)
{
    last_.reset();
    // `now` skips only the timer, not the process lock below. A Waiting answer leaves the due time
    // as it was.
    if (!now && at < nextTry_) {
        why = Outcome::Waiting;
        return std::nullopt;
    }
    // One process of a data directory delivers at a time: the others' reports are in the same file.
    if (!queue_->TryLock()) {
        why = Outcome::Busy;
        Wait(at, why);
        return std::nullopt;
    }
    const std::vector<AnalyticsQueue::Pending> batch =
        queue_->Next(settings_.batchReports, settings_.batchBytes);
    if (batch.empty()) {
        // An empty batch has two meanings, and only Failing tells a queue that couldn't be read
        // from one with nothing to send.
        why = queue_->Failing() ? Outcome::Failed : Outcome::Idle;
        if (why == Outcome::Failed) {
            // Counted here without Fail, so the backoff grows but this class logs nothing.
            ++failuresInRow_;
        }
        Wait(at, why);
        return std::nullopt;
    }
    HttpRequest request;
    request.url = insertUrl_;
    request.user = settings_.endpoint.user;
    request.password = settings_.endpoint.password;
    for (const auto& report : batch) {
        request.body += Row(report, settings_.installId);
        request.body += '\n';
    }
    // The last report stands for the whole batch: its end offset and number cover the ones before
    // it.
    last_ = batch.back();
    batchSize_ = batch.size();
    return request;
}

AnalyticsDelivery::Outcome AnalyticsDelivery::End(const HttpResponse& response,
                                                  std::chrono::steady_clock::time_point at)
{
    if (!last_) {
        return Outcome::Idle;
    }
    // Taken out before the answer is judged, so a second End for the same request returns Idle
    // instead of marking twice.
    const AnalyticsQueue::Pending last = std::move(*last_);
    last_.reset();
    const std::string shown = settings_.endpoint.Shown();
    Outcome outcome = Outcome::Failed;
    if (!response.failure.empty()) {
        Fail("reach:" + response.failure, fmt::format("couldn't reach {}: {}", shown, response.failure));
    } else if (response.status != 200) {
        Fail(fmt::format("status:{}", response.status),
             fmt::format("{} answered {}: {}", shown, response.status, Excerpt(response.body)));
    } else if (response.body.find_first_not_of(" \r\n") != std::string::npos) {
        // The status is sent ahead of the body, so a 200 alone doesn't prove the insert finished;
        // only blanks and line ends are accepted as an empty body.
        Fail("answer", fmt::format("{} answered with something that is not an acknowledgement: {}", shown,
                                   Excerpt(response.body)));
    } else if (!queue_->Acknowledge(last)) {
        // Delivered, but not marked: the same rows go again, and the database keeps one of each.
        ++failuresInRow_;
    } else {
        failuresInRow_ = 0;
        delivered_ += batchSize_;
        // With batchReports at 500, a batch of 500 gives Delivered and the next is due at once;
        // one of 499 gives Caught and lingers.
        outcome = batchSize_ < settings_.batchReports ? Outcome::Caught : Outcome::Delivered;
    }
    // Comes after the failure count is updated, since the backoff is computed from it.
    Wait(at, outcome);
    return outcome;
}

void AnalyticsDelivery::Fail(const std::string& key, const std::string& line)
{
    ++failuresInRow_;
    // Causes are kept for the object's lifetime, so one that returns after a success is not logged
    // again.
    if (causes_.insert(key).second) {
        Log::Error(fmt::format("Analytics upload: {}; the reports stay queued and are sent again", line));
    }
}

void AnalyticsDelivery::Wait(std::chrono::steady_clock::time_point at, Outcome outcome)
{
    if (outcome == Outcome::Caught) {
        nextTry_ = at + settings_.linger;
    } else if (outcome == Outcome::Failed) {
        // With the defaults the first failure gives 1000 ms, the third 4000, and the seventh
        // 64000, cut to 60000. The clamp keeps the shift between 0 and 16 however long the
        // failures last.
        const std::int64_t base =
            std::min<std::int64_t>(settings_.longestBackoff.count(),
                                   settings_.firstBackoff.count() << std::clamp(failuresInRow_ - 1, 0, 16));
        // Spread, so that players who lost the server at once do not come back at once.
        jitter_ = jitter_ * 1664525u + 1013904223u;
        // Takes off up to a fifth, so a base of 1000 ms waits 800 to 1000 and the longest backoff
        // is never exceeded.
        const std::int64_t spread = base / 5 == 0 ? 0 : static_cast<std::int64_t>(jitter_ % (base / 5 + 1));
        nextTry_ = at + std::chrono::milliseconds(base - spread);
    } else if (outcome == Outcome::Idle || outcome == Outcome::Busy) {
        nextTry_ = at + settings_.idle;
    } else {
        nextTry_ = at;
    }
}

} // namespace Engine
