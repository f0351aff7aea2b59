/*
 * Keeps two process-wide scales in separate atomics: each load or store is whole, but the pair is
 * not updated as one.
 */
#include "platform/loop/DrawScale.hpp"

#include <atomic>

namespace Engine {
namespace {

std::atomic<float> current{1.0f};
std::atomic<float> device{1.0f};

} // namespace

float DrawScale::Current()
{
    return current.load();
}

float DrawScale::Device()
{
    return device.load();
}

void DrawScale::Set(float currentScale, float deviceScale)
{
    current.store(currentScale);
    device.store(deviceScale);
}

} // namespace Engine
