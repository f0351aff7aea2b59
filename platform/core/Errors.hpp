/// @file
/// The failures the engine layer passes to its callers. Each carries the message its contract gives.
#pragma once

#include <stdexcept>
#include <string>

namespace Engine {

/// Use of a missing (never set or destroyed) engine object.
class NullReferenceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// An argument outside what the operation accepts (a curve distance past its ends, ...).
class ArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// A file or storage operation that failed.
class IoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Data that does not have the shape its reader expects (a scene file, a save file).
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace Engine
