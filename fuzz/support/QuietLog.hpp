// The engine log inside a fuzz target: refusals of bad input are expected and would drown libFuzzer's
// output, so the stderr copy goes off; error lines are only counted, so that a target can tell a failure
// that was reported from one that was not.
#pragma once

namespace Fuzz {

/// Mutes the log's stderr copy and starts counting error lines; call once, before the first input.
void QuietLog();

/// Error lines logged since QuietLog.
long ErrorLines();

} // namespace Fuzz
