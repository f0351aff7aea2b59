/*
 * Adds a log sink that counts Error-level messages in a file-local total, which ErrorLines()
 * returns without resetting it.
 */
#include "support/QuietLog.hpp"

#include "platform/core/Log.hpp"

namespace Fuzz {
namespace {

long errors = 0;

} // namespace

void QuietLog()
{
    Engine::Log::SetStderrEnabled(false);
    Engine::Log::AddSink([](Engine::LogLevel level, std::string_view) {
        if (level == Engine::LogLevel::Error) {
            ++errors;
        }
    });
}

long ErrorLines()
{
    return errors;
}

} // namespace Fuzz
