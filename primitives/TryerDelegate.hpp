/// @file
/// TryerDelegate: the shared approver type of activities and attempts, a callable without arguments that
/// answers whether something may happen. Like every delegate value it may hold several callables (or none):
/// invoked as a whole, all run in order and the last one answers; an activity instead asks each in turn.
/// Build one with `TryerDelegate().With(approver)` or `tryers += approver`.
#pragma once

#include "platform/core/CallbackList.hpp"

/// A list of tryers: callbacks answering whether something may go ahead.
using TryerDelegate = Engine::CallbackList<bool()>;
