/*
 * Steers parser events into a record, with a stack of frames for the objects and arrays still
 * open. A key chooses the slot for the value after it and leaves it in pending_; opening an object
 * or array takes that slot and lets its ops push a frame, which closing pops. The binary form
 * starts one level further out, in an envelope that leads to the record itself. A false return
 * ends the parse, and the caller falls back to the tree.
 */
#include "kelvane/persistence/RecordParser.hpp"

namespace Kelvane::RecordParser::ParserDetail {

namespace {

bool PushSkipped(Parse& parse, void*)
{
    Frame frame;
    frame.kind = Frame::Kind::Skipped;
    frame.depth = 1;
    parse.Push(frame);
    return true;
}

bool PushEnvelope(Parse& parse, void*)
{
    Frame frame;
    frame.kind = Frame::Kind::Envelope;
    parse.Push(frame);
    return true;
}

const FieldOps envelopeOps{Refuse,       RefuseInteger, RefuseUnsigned, RefuseFloat,
                           RefuseString, PushEnvelope,  RefuseOpen};

// The field here is the Parse itself. A wrong name does not stop the parse; Complete() reports it
// at the end.
const FieldOps typeOps{
    Refuse,
    RefuseInteger,
    RefuseUnsigned,
    RefuseFloat,
    [](void* parse, std::string& name) { return static_cast<Parse*>(parse)->TypeIs(name); },
    RefuseOpen,
    RefuseOpen};

} // namespace

const FieldOps Parse::refused_{Refuse,       RefuseInteger, RefuseUnsigned, RefuseFloat,
                               RefuseString, RefuseOpen,    RefuseOpen};

const FieldOps& SkipOps()
{
    // The trailing true sets skips, which lets null and binary values through as well.
    static const FieldOps ops{[](void*, bool) { return true; },
                              [](void*, std::int64_t) { return true; },
                              [](void*, std::uint64_t) { return true; },
                              [](void*, double) { return true; },
                              [](void*, std::string&) { return true; },
                              PushSkipped,
                              PushSkipped,
                              true};
    return ops;
}

Parse::Parse(Slot record, bool envelope, std::string_view typeName, std::size_t maxDepth)
    : typeName_(typeName), maxDepth_(maxDepth), envelope_(envelope)
{
    if (envelope) {
        root_ = {this, &envelopeOps};
        record_ = record;
    } else {
        root_ = record;
    }
}

bool Parse::key(string_t& name)
{
    Frame& frame = frames_.back();
    int index = -1;
    switch (frame.kind) {
    case Frame::Kind::Skipped:
    case Frame::Kind::Elements:
        return true;
    case Frame::Kind::Envelope:
        index = name == "type" ? 0 : name == "record" ? 1 : -1;
        if (index == 0) {
            pending_ = {this, &typeOps};
        } else if (index == 1) {
            pending_ = record_;
            recordGiven_ = true;
        }
        break;
    case Frame::Kind::Members:
        if (!frame.find(frame.target, name, pending_, index)) {
            index = -1;
        }
        break;
    }
    // Undeclared names are not tracked in given, so repeating one is accepted.
    if (index < 0) {
        pending_ = {nullptr, &SkipOps()};
        return true;
    }
    // Checked before the shift, since shifting a 64-bit value by 64 or more is undefined.
    if (index >= MaxTrackedMembers) {
        return false;
    }
    const std::uint64_t bit = std::uint64_t{1} << index;
    if (frame.given & bit) {
        return false;
    }
    frame.given |= bit;
    return true;
}

bool Parse::Open(bool object)
{
    if (++depth_ > maxDepth_) {
        return false;
    }
    // A skipped value keeps one frame however deep it nests: for [[1]] depth goes 1, 2, 1, 0, and
    // the frame is popped at 0.
    if (Skipped()) {
        ++frames_.back().depth;
        return true;
    }
    const Slot slot = Take();
    return object ? slot.ops->startObject(*this, slot.field) : slot.ops->startArray(*this, slot.field);
}

bool Parse::Close()
{
    --depth_;
    Frame& frame = frames_.back();
    if (frame.kind == Frame::Kind::Skipped && --frame.depth > 0) {
        return true;
    }
    frames_.pop_back();
    // The outermost object has closed; Complete() needs this.
    if (frames_.empty()) {
        done_ = true;
    }
    return true;
}

} // namespace Kelvane::RecordParser::ParserDetail
