// The splitrail executable: parses the command line, picks a host and runs the game.
#include "DemoScene.hpp"
#include "host/headless/HeadlessHost.hpp"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    CLI::App app{"splitrail: a one-finger runner. Spread or close the legs to pass the gates."};
    bool headless = false;
    bool autoplay = false;
    int frames = 300;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_flag("--autoplay", autoplay, "Let the built-in bot play");
    app.add_option("--frames", frames, "Frames to run headless")->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

    Engine::HeadlessHost host;
    BuildDemoScene(host.GetRuntime());
    host.Run(frames);
    std::printf("%s\n", DescribeDemoScene(host.GetRuntime()).c_str());
    return 0;
}
