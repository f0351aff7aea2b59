/// @file
/// AnalyticsEndpoint: where analytics reports are uploaded, when anywhere. Nothing is configured by
/// default, so nothing leaves the machine unless the player's settings or the command line ask for it.
/// The address (the analytics database's HTTP interface, http or https) comes from the command line or
/// the stored setting "AnalyticsUrl"; the ingest account from the file "analytics-credentials" in the
/// persistent data directory (lines "user=NAME" and "password=SECRET"), which only its owner may read.
/// An address that carries credentials is refused: addresses are shown in log lines, secrets never are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

/// An analytics endpoint: its address and the account it is reached with.
struct AnalyticsEndpoint {
    /// The stored setting that holds the address for builds without a command line (the page).
    static constexpr std::string_view UrlKey = "AnalyticsUrl";
    /// The file of the ingest account, in the persistent data directory.
    static constexpr std::string_view CredentialsFileName = "analytics-credentials";

    /// scheme://host[:port][/path], without credentials.
    std::string url;
    /// The account name; empty for an endpoint that takes reports without one.
    std::string user;
    /// The account's password, from the credentials file only.
    std::string password;

    /// The endpoint `url` names (the stored setting's when empty) with the account of the credentials
    /// file in `dataDirectory`; nullopt when none is configured, or after one error line when the
    /// address or the credentials file cannot be used.
    static std::optional<AnalyticsEndpoint> Configured(std::string_view url,
                                                       const std::filesystem::path& dataDirectory);
    /// The address checked alone: empty when usable, else why not.
    static std::string Refusal(std::string_view url);
    /// The address as log lines show it: scheme, host and port.
    std::string Shown() const;
};

} // namespace Engine
