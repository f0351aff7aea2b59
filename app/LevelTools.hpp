// The level tools as subcommands of the executable: `splitrail validate FILE...` and `splitrail preview
// FILE --out PNG`. main() adds them to its command line and, once it is parsed, runs the one given.
#pragma once

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class LevelTools {
public:
    /// Adds the subcommands and their arguments to `app`.
    explicit LevelTools(CLI::App& app);

    /// After parsing: the exit code of the subcommand given; nothing when none was.
    std::optional<int> Run(const std::filesystem::path& dataDir, int frameLimit) const;

private:
    CLI::App* validate_;
    CLI::App* preview_;
    std::vector<std::string> files_;
    std::string file_;
    std::string out_;
    int width_ = 900;
    int height_ = 1600;
};
