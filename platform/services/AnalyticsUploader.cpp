/*
 * Runs one background thread that notes new reports, asks the delivery for a request, posts it and
 * hands the answer back. Once started, only that thread uses delivery_, which is why it does so
 * outside the lock; the flush fields and the delivered count are shared with callers under mutex_.
 * A flush is a numbered round that the caller waits on and the thread marks finished.
 */
#include "platform/services/AnalyticsUploader.hpp"

#include "platform/storage/StoredSettings.hpp"

#include <fmt/format.h>
#include <random>

namespace Engine {

std::string AnalyticsUploader::InstallId()
{
    std::string id = StoredSettings::GetString(InstallIdKey);
    if (id.empty()) {
        std::random_device entropy;
        // Four values padded to 8 hex digits each, so the id is 32 characters long even when a
        // value starts with zeros.
        id = fmt::format("{:08x}{:08x}{:08x}{:08x}", entropy(), entropy(), entropy(), entropy());
        StoredSettings::SetString(InstallIdKey, id);
    }
    return id;
}

AnalyticsUploader::AnalyticsUploader(Settings settings)
    : transport_(std::move(settings.transport)), poll_(settings.poll), delivery_(std::move(settings))
{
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
    // The thread takes the newest round, so when two callers wait on rounds 1 and 2, finishing 2
    // satisfies both.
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

void AnalyticsUploader::Loop()
{
    int round = 0;
    while (!stop_) {
        delivery_.Observe(std::chrono::system_clock::now());
        bool now = false;
        {
            std::lock_guard lock(mutex_);
            if (flushWanted_) {
                flushWanted_ = false;
                round = flushRound_;
            }
            now = round != 0;
        }
        Outcome outcome = Outcome::Idle;
        if (auto request = delivery_.Begin(std::chrono::steady_clock::now(), now, outcome)) {
            const HttpResponse response = transport_->Post(*request, stop_);
            // Leaves before End sees the answer, so a stopped transfer is never counted as
            // delivered.
            if (stop_) {
                break;
            }
            outcome = delivery_.End(response, std::chrono::steady_clock::now());
        }
        std::unique_lock lock(mutex_);
        delivered_ = delivery_.Delivered();
        // Delivered and Caught keep the round open for another pass; any other outcome ends it,
        // and only Idle counts as nothing left.
        if (round != 0 && outcome != Outcome::Delivered && outcome != Outcome::Caught) {
            finishedRound_ = round;
            lastEmpty_ = outcome == Outcome::Idle;
            round = 0;
            flushed_.notify_all();
        }
        if (outcome == Outcome::Delivered || (round != 0 && outcome == Outcome::Caught) || flushWanted_ ||
            stop_) {
            // More may be waiting, or a flush goes on to see that nothing is left.
            continue;
        }
        wake_.wait_for(lock, poll_);
    }
    std::lock_guard lock(mutex_);
    finishedRound_ = flushRound_;
    flushed_.notify_all();
}

} // namespace Engine
