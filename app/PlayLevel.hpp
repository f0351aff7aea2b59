// What every way of playing from the command line shares: loading the first scene, and running a host's
// frames with an autoplay session ticking between them. Hosts differ only in how they run a frame.
#pragma once

#include "game/AutoplaySession.hpp"
#include "host/headless/HeadlessHost.hpp"
#include "platform/loop/Runtime.hpp"

#include <optional>

/// The scene list; false, with a line on stderr, when it does not load.
bool LoadSceneList();
/// Scene 0 of the list, from the start; false, with a line on stderr, when it does not load.
bool LoadFirstScene();

/// Runs frames until frameLimit have run or, with stopAtEnd, a level has ended.
template <class Host>
void RunSession(Host& host, Engine::Runtime& runtime, AutoplaySession& session, int frameLimit,
                bool stopAtEnd)
{
    int frames = 0;
    session.Tick();
    host.Run(runtime, [&] {
        session.Tick();
        return ++frames < frameLimit && !(stopAtEnd && session.LevelsEnded() > 0);
    });
}

/// Scene 0 from the start, played headless until the level ends or frameLimit frames have run; the bot
/// steers only with `steer`. Nothing when the scene does not load.
std::optional<AutoplayOutcome> PlayOneLevel(Engine::HeadlessHost& host, Engine::Runtime& runtime, bool steer,
                                            int frameLimit);
