/*
 * Connects the command line to the analytics queue and to the database behind the same endpoint. A
 * game run gets its uploader from StartAnalyticsUpload and hands it back to FinishAnalyticsUpload;
 * the upload subcommand uses the same start function but keeps flushing until the queue is empty
 * or time runs out. The report subcommand posts one query, turns each answered line into a
 * DeliveredReport, lets LevelFunnel reduce them to rows, and prints those. The same rows feed the
 * optional plot, next to rates read from a file. AnalyticsTools must be constructed before the
 * command line is parsed, and Run called after.
 */
#include "app/AnalyticsTools.hpp"

#include "app/LevelFunnel.hpp"
#include "app/WinRateChart.hpp"
#include "platform/core/Application.hpp"
#include "platform/core/Log.hpp"

#include <chrono>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

using namespace Engine;

namespace {

/// The query of the report: one row a report (FINAL merges resent copies), in each install's order.
constexpr const char* FunnelQuery =
    "SELECT install_id, seq, event, levelComplete, level, client_time FROM splitrail.reports FINAL "
    "ORDER BY install_id, seq FORMAT JSONEachRow";

// Takes a JSON number or a text of digits. Other kinds, null included, give nothing, so callers
// choose their own default with value_or.
std::optional<std::uint64_t> Unsigned(const nlohmann::json& value)
{
    // The database writes 64-bit integers as texts in JSON.
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    if (value.is_string()) {
        // stoull throws on a text with no leading number and on one too large for the type; both
        // end as nothing.
        try {
            return std::stoull(value.get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return std::nullopt;
}

/// The crowd's predicted first-try win rate by level: `level,rate` lines (rates 0 to 1, or percentages),
/// or the table `splitrail --levels all` prints, whose last column is "NN.N% of N". Other lines (a
/// header, comments) are skipped.
std::optional<std::map<int, double>> ReadPredicted(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        Log::Error(fmt::format("report: couldn't read {}", path));
        return std::nullopt;
    }
    std::map<int, double> rates;
    std::string line;
    // Skipped lines count too, so the number in the error message is the line's place in the file.
    for (int number = 1; std::getline(in, line); ++number) {
        // Only a line whose very first character is a digit is data; an indented row is skipped
        // like a header.
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line.front()))) {
            continue;
        }
        int level = 0;
        double rate = -1;
        std::istringstream fields(line);
        fields >> level;
        // A table row: the rate is the text between the last space before "% of" and the percent
        // sign. "43.5% of 200" gives 43.5, then 0.435.
        if (const auto percent = line.rfind("% of"); percent != std::string::npos) {
            const auto start = line.find_last_of(' ', percent);
            rate = std::strtod(line.c_str() + (start == std::string::npos ? 0 : start + 1), nullptr) / 100;
        } else if (char comma = 0; !(fields >> comma >> rate) || comma != ',') {
            // Neither form matched. The negative rate makes the range check below reject the line,
            // and with it the whole file. A table row whose last column is "-" ends here too.
            rate = -1;
        } else if (rate > 1) {
            // Above 1 the figure must be a percentage: 45 becomes 0.45, while 1 stays 1, a win by
            // everyone.
            rate /= 100;
        }
        if (level <= 0 || rate < 0 || rate > 1) {
            Log::Error(fmt::format("report: {} line {}: expected level,rate or a row of the level table",
                                   path, number));
            return std::nullopt;
        }
        // A level given twice keeps its last rate.
        rates[level] = rate;
    }
    return rates;
}

// The median column's text, with "-" for a level that has no median.
std::string Seconds(const std::optional<double>& seconds)
{
    return seconds ? fmt::format("{:.1f}", *seconds) : "-";
}

} // namespace

// Endpoint and transport are both settled before any uploader exists, so a caller has only nullptr
// to check for. The endpoint is looked up with the same data directory the uploader is then given.
std::unique_ptr<AnalyticsUploader> StartAnalyticsUpload(const std::string& url)
{
    const std::filesystem::path directory = Application::PersistentDataPath();
    auto endpoint = AnalyticsEndpoint::Configured(url, directory);
    if (!endpoint) {
        return nullptr;
    }
    auto transport = CurlTransport();
    if (!transport) {
        return nullptr;
    }
    AnalyticsUploader::Settings settings;
    settings.endpoint = std::move(*endpoint);
    settings.directory = directory;
    settings.installId = AnalyticsUploader::InstallId();
    settings.transport = std::move(transport);
    return std::make_unique<AnalyticsUploader>(std::move(settings));
}

// Takes ownership: the uploader is destroyed when this returns, after the last try. A run that
// never had an uploader passes nullptr and nothing happens.
void FinishAnalyticsUpload(std::unique_ptr<AnalyticsUploader> uploader)
{
    if (uploader) {
        uploader->Flush(std::chrono::seconds(2));
    }
}

// The options are bound to the members by reference, and parsing writes into them later. The
// object therefore has to outlive the parse and stay at the same address.
AnalyticsTools::AnalyticsTools(CLI::App& app)
{
    upload_ =
        app.add_subcommand("upload", "Send the analytics reports the data directory still queues to the "
                                     "configured endpoint, then end (exit code 1 if some are left)");
    upload_->add_option("--wait", waitSeconds_, "Most seconds to keep trying")->check(CLI::Range(1, 3600));
    report_ = app.add_subcommand("report", "Per level, from the analytics database: starts, wins, losses, "
                                           "retries, first-try win rate and median time");
    report_->add_option(
        "--predicted", predicted_,
        "The simulated crowd's first-try win rate for the plot: level,rate lines, or the table "
        "'splitrail --levels all' prints");
    report_->add_option("--plot", plot_, "PNG to write: observed against predicted win rate by level");
    // With fallthrough, an option the subcommand doesn't know is offered to the parent app, so the
    // program's general options may also follow the subcommand's name.
    upload_->fallthrough();
    report_->fallthrough();
}

// Upload is looked at first and returns by itself, so a command line that names both subcommands
// only uploads.
std::optional<int> AnalyticsTools::Run(const std::string& url) const
{
    if (!upload_->parsed() && !report_->parsed()) {
        return std::nullopt;
    }
    const std::filesystem::path directory = Application::PersistentDataPath();
    if (upload_->parsed()) {
        auto uploader = StartAnalyticsUpload(url);
        if (!uploader) {
            std::fprintf(stderr, "upload: no usable analytics endpoint (--analytics-url or the stored "
                                 "setting AnalyticsUrl)\n");
            return 1;
        }
        // The deadline is checked between rounds, so the last round may run past it. Each
        // unfinished round sleeps half a second, which limits the default 30 seconds to 60 tries
        // at most.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(waitSeconds_);
        bool done = false;
        while (!done && std::chrono::steady_clock::now() < deadline) {
            done = uploader->Flush(std::chrono::milliseconds(500));
            if (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
        }
        std::printf("upload: %llu reports delivered, %s\n",
                    static_cast<unsigned long long>(uploader->Delivered()),
                    done ? "none left" : "some left in the queue");
        return done ? 0 : 1;
    }

    const auto endpoint = AnalyticsEndpoint::Configured(url, directory);
    // A missing endpoint leaves the transport null as well, so the one check below covers both,
    // and the endpoint can be dereferenced after it.
    const auto transport = endpoint ? CurlTransport() : nullptr;
    if (!transport) {
        std::fprintf(stderr, "report: no usable analytics endpoint (--analytics-url or the stored setting "
                             "AnalyticsUrl)\n");
        return 1;
    }
    HttpRequest request;
    request.url = endpoint->url;
    request.user = endpoint->user;
    request.password = endpoint->password;
    request.body = FunnelQuery;
    request.contentType = "text/plain";
    request.totalTimeout = std::chrono::seconds(120);
    // Post wants a flag to watch; this one is const and stays false, so only the timeout or the
    // server ends the request.
    const std::atomic<bool> never{false};
    const HttpResponse response = transport->Post(request, never);
    if (!response.failure.empty() || response.status != 200) {
        std::fprintf(stderr, "report: %s answered %s\n", endpoint->Shown().c_str(),
                     response.failure.empty() ? std::to_string(response.status).c_str()
                                              : response.failure.c_str());
        return 1;
    }
    std::vector<DeliveredReport> reports;
    std::istringstream lines(response.body);
    std::string line;
    while (std::getline(lines, line)) {
        // Parsing without exceptions turns a malformed or blank line into a value that is no
        // object, and the line is skipped instead of ending the report.
        const auto row = nlohmann::json::parse(line, nullptr, false);
        if (!row.is_object()) {
            continue;
        }
        DeliveredReport report;
        report.installId = row.value("install_id", "");
        report.seq = Unsigned(row.value("seq", nlohmann::json())).value_or(0);
        report.started = row.value("event", "") == "GameStarted";
        // The flag may arrive as true or false or as a number, where anything but 0 means
        // complete. A missing one counts as not complete.
        const auto complete = row.value("levelComplete", nlohmann::json());
        report.levelComplete =
            complete.is_boolean() ? complete.get<bool>() : Unsigned(complete).value_or(0) != 0;
        report.level = row.value("level", "");
        // Without a readable time the report keeps the default of its timeMs field.
        if (const auto time = Unsigned(row.value("client_time", nlohmann::json()))) {
            report.timeMs = static_cast<std::int64_t>(*time);
        }
        reports.push_back(std::move(report));
    }
    // The reports are passed on in the query's order, by install and then by sequence number.
    const std::vector<LevelFunnelRow> rows = LevelFunnel(reports);
    std::printf("%-8s %7s %6s %7s %8s %16s %10s\n", "level", "starts", "wins", "losses", "retries",
                "first-try wins", "median s");
    std::map<int, double> observed;
    for (const LevelFunnelRow& row : rows) {
        std::printf("%-8s %7d %6d %7d %8d %9.0f%% of %-4d %10s\n", row.level.c_str(), row.starts, row.wins,
                    row.losses, row.retries, 100.0 * row.FirstTryWinRate(), row.firstTries,
                    Seconds(row.medianSeconds).c_str());
        // The plot's axis is a level number, so only names made of digits with at least one first
        // try go in. At most five digits keeps stoi within range: 99999 is the largest. Other
        // levels still show in the table.
        if (row.firstTries > 0 && !row.level.empty() &&
            std::all_of(row.level.begin(), row.level.end(), ::isdigit) && row.level.size() < 6) {
            observed[std::stoi(row.level)] = row.FirstTryWinRate();
        }
    }
    // The predicted rates serve the plot alone: without --plot their file isn't even opened.
    // Without --predicted the chart gets an empty map for them.
    if (!plot_.empty()) {
        std::map<int, double> predicted;
        if (!predicted_.empty()) {
            auto read = ReadPredicted(predicted_);
            if (!read) {
                return 1;
            }
            predicted = std::move(*read);
        }
        if (!WriteWinRateChart(plot_, observed, predicted)) {
            return 1;
        }
        std::printf("plot written to %s\n", plot_.c_str());
    }
    return 0;
}
