// A fresh engine runtime (empty live scene, clock at 0) and a log capture for each test.
#pragma once

#include "platform/core/Log.hpp"
#include "platform/loop/Runtime.hpp"
#include "platform/loop/Screen.hpp"
#include "platform/loop/Time.hpp"

#include <gtest/gtest.h>

#include <memory>

class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest()
    {
        Engine::Screen::SetSize(1080, 1920);
        Engine::Time::SetTimeScale(1);
    }

    Engine::Scene& scene() { return runtime.ActiveScene(); }
    /// Frames of 1/60 s.
    void Frames(int count) { runtime.RunFrames(count, 1.0f / 60.0f); }

    Engine::LogCapture log;
    Engine::Runtime runtime;
};
