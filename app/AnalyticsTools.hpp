// Analytics delivery for the executable: the uploader a game run starts when an endpoint is configured
// (`--analytics-url`, or the stored setting), and the subcommands around the database: `splitrail upload`
// sends what the data directory's queue holds and ends, `splitrail report` prints the per-level funnel of
// the delivered reports and can plot it against the simulated crowd's prediction.
#pragma once

#include "platform/services/AnalyticsUploader.hpp"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <string>

/// The uploader of a game run, or nullptr when no endpoint is configured (or it cannot be used).
std::unique_ptr<Engine::AnalyticsUploader> StartAnalyticsUpload(const std::string& url);
/// At the end of a run: a last short try, then the uploader stops (what is left goes with the next run).
void FinishAnalyticsUpload(std::unique_ptr<Engine::AnalyticsUploader> uploader);

class AnalyticsTools {
public:
    explicit AnalyticsTools(CLI::App& app);

    /// After parsing: the exit code of the subcommand given; nothing when none was.
    std::optional<int> Run(const std::string& url) const;

private:
    CLI::App* upload_;
    CLI::App* report_;
    int waitSeconds_ = 30;
    std::string predicted_;
    std::string plot_;
};
