/// @file
/// IData: the contract of a storable record. A saver calls Init() only on a record it has just made
/// because no save file exists yet, right before that record is written for the first time; a record
/// read from a file is never passed to Init().
#pragma once

namespace Kelvane {

/// The base of every storable record.
class IData {
public:
    virtual ~IData() = default;
    /// Gives a brand-new record its first values.
    virtual void Init() = 0;
};

} // namespace Kelvane
