/*
 * Passes messages from C++ to the page's script, and one answer back, through small EM_JS
 * functions. Each public function hands over a C string or a number; result lines, levels and
 * failures also go to a hook on Module, which is skipped when the page has not set it.
 */
#include "host/web/WebPage.hpp"

#include "platform/core/Log.hpp"

#include <emscripten/emscripten.h>

namespace Engine::WebPage {
namespace {

// clang-format off
EM_JS(int, splitrail_has_query, (const char* name), {
    return new URLSearchParams(window.location.search).has(UTF8ToString(name)) ? 1 : 0;
});
EM_JS(void, splitrail_console, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level === 2) console.error(line); else if (level === 1) console.warn(line); else console.log(line);
});
EM_JS(void, splitrail_show_result, (const char* text), {
    const line = UTF8ToString(text);
    console.log(line);
    if (Module["onResult"]) Module["onResult"](line);
});
EM_JS(void, splitrail_show_level, (double level), {
    if (Module["onLevel"]) Module["onLevel"](level);
});
EM_JS(void, splitrail_show_failure, (const char* text), {
    const line = UTF8ToString(text);
    console.error(line);
    if (Module["onFailure"]) Module["onFailure"](line);
});
EM_JS(void, splitrail_mark, (const char* name), {
    if (window.performance && performance.mark) performance.mark(UTF8ToString(name));
});
// clang-format on

int LevelCode(LogLevel level)
{
    return level == LogLevel::Error ? 2 : level == LogLevel::Warning ? 1 : 0;
}

} // namespace

bool HasQueryParameter(std::string_view name)
{
    // Only presence counts, so "?autoplay=0" gives true as well. The copy supplies the terminating
    // zero that UTF8ToString reads up to.
    return splitrail_has_query(std::string(name).c_str()) != 0;
}

void SendLogToConsole()
{
    // Emscripten sends stderr to the console by default, so leaving it on could show a line twice.
    Log::SetStderrEnabled(false);
    Log::AddSink([](LogLevel level, std::string_view line) {
        splitrail_console(LevelCode(level), std::string(line).c_str());
    });
}

void ShowResult(const std::string& line)
{
    splitrail_show_result(line.c_str());
}

void ShowLevel(std::int64_t level)
{
    // A double reaches script as a plain number and holds whole numbers exactly up to 2^53.
    splitrail_show_level(static_cast<double>(level));
}

void ShowFailure(const std::string& reason)
{
    splitrail_show_failure(reason.c_str());
}

void Mark(const char* name)
{
    splitrail_mark(name);
}

} // namespace Engine::WebPage
