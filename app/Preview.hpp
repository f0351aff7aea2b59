// `splitrail preview FILE --out PNG`: a level file drawn from straight above by the game's own renderer
// under the offscreen driver, through an orthographic camera that fits the whole curve. The level is built
// as the game builds it (rails laid, pieces placed), then marked so that a plan reads at a glance: gates
// by the pose they ask for (closed blue, neutral amber, spread green), obstacles red, the finish white,
// the centre line with a tick every 25 along it and its distance every 50; a legend names the file.
#pragma once

#include <string>

/// 0 when the picture was written; 1, with one line on stderr, when the level or the picture fails.
int PreviewLevel(const std::string& file, const std::string& out, int width, int height);
