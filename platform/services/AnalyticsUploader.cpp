#include "platform/services/AnalyticsUploader.hpp"

#include "platform/core/Log.hpp"
#include "platform/services/AnalyticsQueue.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <random>

namespace Engine {
namespace {

using Json = nlohmann::ordered_json;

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
    const Json fields = Json::parse(report.line);
    for (const auto& [key, value] : fields.items()) {
        // A text column holds the properties: the database keeps them as the file writes them.
        row[key] = value.is_structured() ? Json(value.dump()) : value;
    }
    if (report.seenMs) {
        row["client_time"] = *report.seenMs;
    }
    return row.dump(-1, ' ', false, Json::error_handler_t::replace);
}

/// The first line of an answer, short and printable, for a log line.
std::string Excerpt(std::string_view body)
{
    std::string line(body.substr(0, std::min(body.find('\n'), std::size_t{160})));
    for (char& c : line) {
        if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) >= 0x7f) {
            c = '?';
        }
    }
    return line;
}

} // namespace

std::string AnalyticsUploader::InstallId()
{
    std::string id = StoredSettings::GetString(InstallIdKey);
    if (id.empty()) {
        std::random_device entropy;
        id = fmt::format("{:08x}{:08x}{:08x}{:08x}", entropy(), entropy(), entropy(), entropy());
        StoredSettings::SetString(InstallIdKey, id);
    }
    return id;
}

AnalyticsUploader::AnalyticsUploader(Settings settings) : settings_(std::move(settings))
{
    const char joint = settings_.endpoint.url.find('?') == std::string::npos ? '?' : '&';
    insertUrl_ = settings_.endpoint.url + joint + "query=" + PercentEncoded(Insert);
    // Made here, before the game writes another report, so that every report of this run has its time.
    queue_ = std::make_unique<AnalyticsQueue>(settings_.directory, settings_.installId);
    thread_ = std::thread([this] { Loop(); });
}

AnalyticsUploader::~AnalyticsUploader()
{
    stop_ = true;
    wake_.notify_all();
    thread_.join();
}

void AnalyticsUploader::Notify()
{
    wake_.notify_all();
}

bool AnalyticsUploader::Flush(std::chrono::milliseconds budget)
{
    std::unique_lock lock(mutex_);
    const int round = ++flushRound_;
    flushWanted_ = true;
    wake_.notify_all();
    flushed_.wait_for(lock, budget, [&] { return finishedRound_ >= round; });
    return finishedRound_ >= round && lastEmpty_;
}

std::uint64_t AnalyticsUploader::Delivered() const
{
    std::lock_guard lock(mutex_);
    return delivered_;
}

void AnalyticsUploader::Fail(const std::string& key, const std::string& line)
{
    ++failuresInRow_;
    if (causes_.insert(key).second) {
        Log::Error(fmt::format("Analytics upload: {}; the reports stay queued and are sent again", line));
    }
}

AnalyticsUploader::Outcome AnalyticsUploader::Attempt(AnalyticsQueue& queue)
{
    // One process of a data directory delivers at a time: the others' reports are in the same file.
    if (!queue.TryLock()) {
        return Outcome::Busy;
    }
    const std::vector<AnalyticsQueue::Pending> batch =
        queue.Next(settings_.batchReports, settings_.batchBytes);
    if (batch.empty()) {
        return queue.Failing() ? Outcome::Failed : Outcome::Idle;
    }
    HttpRequest request;
    request.url = insertUrl_;
    request.user = settings_.endpoint.user;
    request.password = settings_.endpoint.password;
    for (const auto& report : batch) {
        request.body += Row(report, settings_.installId);
        request.body += '\n';
    }
    const HttpResponse response = settings_.transport->Post(request, stop_);
    if (stop_) {
        return Outcome::Failed;
    }
    const std::string shown = settings_.endpoint.Shown();
    if (!response.failure.empty()) {
        Fail("reach:" + response.failure, fmt::format("couldn't reach {}: {}", shown, response.failure));
        return Outcome::Failed;
    }
    if (response.status != 200) {
        Fail(fmt::format("status:{}", response.status),
             fmt::format("{} answered {}: {}", shown, response.status, Excerpt(response.body)));
        return Outcome::Failed;
    }
    if (response.body.find_first_not_of(" \r\n") != std::string::npos) {
        Fail("answer", fmt::format("{} answered with something that is not an acknowledgement: {}", shown,
                                   Excerpt(response.body)));
        return Outcome::Failed;
    }
    if (!queue.Acknowledge(batch.back())) {
        // Delivered, but not marked: the same rows go again, and the database keeps one of each.
        ++failuresInRow_;
        return Outcome::Failed;
    }
    failuresInRow_ = 0;
    std::lock_guard lock(mutex_);
    delivered_ += batch.size();
    return batch.size() < settings_.batchReports ? Outcome::Caught : Outcome::Delivered;
}

void AnalyticsUploader::Loop()
{
    AnalyticsQueue& queue = *queue_;
    std::mt19937 jitter(std::random_device{}());
    auto nextTry = std::chrono::steady_clock::now();
    int round = 0;
    while (!stop_) {
        queue.Observe(std::chrono::system_clock::now());
        {
            std::lock_guard lock(mutex_);
            if (flushWanted_) {
                flushWanted_ = false;
                round = flushRound_;
                nextTry = std::chrono::steady_clock::now();
            }
        }
        Outcome outcome = Outcome::Busy;
        if (std::chrono::steady_clock::now() >= nextTry) {
            outcome = Attempt(queue);
        }
        if (outcome == Outcome::Caught) {
            nextTry = std::chrono::steady_clock::now() + settings_.linger;
        }
        if (outcome == Outcome::Failed) {
            const std::int64_t base =
                std::min<std::int64_t>(settings_.longestBackoff.count(),
                                       settings_.firstBackoff.count() << std::min(failuresInRow_ - 1, 16));
            std::uniform_int_distribution<std::int64_t> spread(base * 4 / 5, base);
            nextTry = std::chrono::steady_clock::now() + std::chrono::milliseconds(spread(jitter));
        }
        std::unique_lock lock(mutex_);
        if (round != 0 && outcome == Outcome::Caught) {
            // Everything was sent: a flush goes on at once to see that nothing is left.
            nextTry = std::chrono::steady_clock::now();
            outcome = Outcome::Delivered;
        }
        if (round != 0 && outcome != Outcome::Delivered) {
            finishedRound_ = round;
            lastEmpty_ = outcome == Outcome::Idle;
            round = 0;
            flushed_.notify_all();
        }
        if (outcome == Outcome::Delivered || flushWanted_ || stop_) {
            // More may be waiting: go on at once.
            continue;
        }
        wake_.wait_for(lock, settings_.poll);
    }
    std::lock_guard lock(mutex_);
    finishedRound_ = flushRound_;
    flushed_.notify_all();
}

} // namespace Engine
