/*
 * Decides whether reports are uploaded, where to, and under which account. Configured picks the
 * address, has Refusal check it, then adds the account from the credentials file if there is one.
 * A missing address turns uploading off silently; a refused address, a file with loose permissions
 * or a malformed line turns it off with an error line. The small helpers cut scheme and host out
 * of the address for both the check and the log text.
 */
#include "platform/services/AnalyticsEndpoint.hpp"

#include "platform/core/Log.hpp"
#include "platform/storage/DurableFile.hpp"
#include "platform/storage/StoredSettings.hpp"

#include <algorithm>
#include <fmt/format.h>
#include <sstream>
#include <sys/stat.h>

namespace Engine {
namespace {

constexpr std::size_t LongestCredentials = 4096;

// Returns a view into the argument, which must outlive it. Case is kept, so Refusal rejects "HTTP"
// in capitals.
std::string_view SchemeOf(std::string_view url)
{
    const auto end = url.find("://");
    return end == std::string_view::npos ? std::string_view{} : url.substr(0, end);
}

/// host[:port], between the scheme and the path.
std::string_view AuthorityOf(std::string_view url)
{
    const auto start = url.find("://");
    if (start == std::string_view::npos) {
        return {};
    }
    const std::string_view rest = url.substr(start + 3);
    // The host part ends at the first of the three characters, or at the end of the text:
    // "h:81/in?x=1" gives "h:81".
    return rest.substr(0, rest.find_first_of("/?#"));
}

// Also drops a carriage return, so files with Windows line ends work. Blank text returns before
// the meaningless positions are used.
std::string Trimmed(std::string text)
{
    const auto first = text.find_first_not_of(" \t\r");
    const auto last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string{} : text.substr(first, last - first + 1);
}

} // namespace

// The scheme is checked first, so AuthorityOf can count on finding "://" in the later checks.
std::string AnalyticsEndpoint::Refusal(std::string_view url)
{
    const std::string_view scheme = SchemeOf(url);
    if (scheme != "http" && scheme != "https") {
        return "the address must start with http:// or https://";
    }
    if (std::any_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
        return "the address holds a space or a control character";
    }
    const std::string_view authority = AuthorityOf(url);
    // Only the host part is searched: an '@' in the path or query is allowed.
    if (authority.find('@') != std::string_view::npos) {
        return fmt::format("the address holds credentials: put them in the file {} of the data directory "
                           "instead",
                           CredentialsFileName);
    }
    // A leading colon means a port without a host, as in ":81".
    if (authority.empty() || authority.front() == ':') {
        return "the address names no host";
    }
    // AnalyticsDelivery appends its query to the end of the address; after a '#' it would belong
    // to the fragment, which HTTP clients don't send.
    if (url.find('#') != std::string_view::npos) {
        return "the address holds a fragment";
    }
    return {};
}

// Path and query are left out, so whatever they hold stays out of log lines.
std::string AnalyticsEndpoint::Shown() const
{
    return fmt::format("{}://{}", SchemeOf(url), AuthorityOf(url));
}

std::optional<AnalyticsEndpoint> AnalyticsEndpoint::Configured(std::string_view url,
                                                               const std::filesystem::path& dataDirectory)
{
    AnalyticsEndpoint endpoint;
    // An address from the caller wins over the stored setting.
    endpoint.url = url.empty() ? StoredSettings::GetString(UrlKey) : std::string(url);
    if (endpoint.url.empty()) {
        return std::nullopt;
    }
    if (const std::string refusal = Refusal(endpoint.url); !refusal.empty()) {
        // The refused address may itself hold a secret: it is not repeated.
        Log::Error("Analytics upload: off, " + refusal);
        return std::nullopt;
    }
    const std::filesystem::path file = dataDirectory / CredentialsFileName;
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        // An endpoint that takes reports without an account (a local collector) needs no file.
        return endpoint;
    }
    // Any permission bit for group or others is enough to refuse: mode 0600 passes, 0640 does not.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        Log::Error(fmt::format("Analytics upload: off, {} may be read by others than its owner "
                               "(chmod 600 it)",
                               file.string()));
        return std::nullopt;
    }
    std::string text;
    try {
        text = DurableFile::Read(file, LongestCredentials);
    } catch (const FileError& failure) {
        Log::Error(
            fmt::format("Analytics upload: off, couldn't read {}: {}", file.string(), failure.Reason()));
        return std::nullopt;
    }
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in the error matches what an editor
    // shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = Trimmed(line);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // Splits at the first '=', so a password may contain more of them: "password=a=b" gives
        // "a=b". A line without one falls through to the error, even if it reads "user".
        const auto equals = line.find('=');
        const std::string key = equals == std::string::npos ? line : Trimmed(line.substr(0, equals));
        if (equals != std::string::npos && key == "user") {
            // A repeated key replaces the earlier value. Blanks around the value are lost, those
            // inside it are kept.
            endpoint.user = Trimmed(line.substr(equals + 1));
        } else if (equals != std::string::npos && key == "password") {
            endpoint.password = Trimmed(line.substr(equals + 1));
        } else {
            // Only the key is named: the line may be a secret put in the wrong place.
            Log::Error(fmt::format("Analytics upload: off, line {} of {} is neither user= nor password=",
                                   number, file.string()));
            return std::nullopt;
        }
    }
    return endpoint;
}

} // namespace Engine
