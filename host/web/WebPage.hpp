/// @namespace Engine::WebPage
/// WebPage: what the program says to the page around it and reads from it: the query of its address
/// ("?autoplay"), the engine log on the browser's console at the right level (errors as errors), result
/// lines and the level being played shown in the page (for players and for the browser tests), a failure
/// that leaves nothing to play shown in place of the game, and the moments of the start marked on the
/// page's performance timeline (for the page's benchmark).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Engine::WebPage {

/// Whether the page's address has the query parameter `name` ("?autoplay", "?autoplay=1").
bool HasQueryParameter(std::string_view name);
/// Sends the engine log to the console (info, warning and error lines alike) instead of stderr.
void SendLogToConsole();
/// Adds a line to the page's results (and to the console).
void ShowResult(const std::string& line);
/// Shows the level number being played.
void ShowLevel(std::int64_t level);
/// Shows why nothing can be played, in place of the game.
void ShowFailure(const std::string& reason);
/// Marks this moment on the page's performance timeline under `name` ("splitrail:scene").
void Mark(const char* name);

} // namespace Engine::WebPage
