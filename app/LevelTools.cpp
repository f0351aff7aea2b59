/*
 * Registers the two level subcommands with CLI11 and, after parsing, turns the chosen one into a
 * call and its exit code. The constructor ties the options to this object's fields, so the object
 * must stay at the same address and outlive the parse.
 */
#include "app/LevelTools.hpp"

#include "app/Preview.hpp"
#include "app/Validate.hpp"

LevelTools::LevelTools(CLI::App& app)
{
    validate_ = app.add_subcommand(
        "validate", "Check level files: what the game relies on, then the bot plays each (it must win, and "
                    "must not win without steering). One line per problem; exit code 1 when there is any");
    validate_->add_option("files", files_, "Level files (JSON), anywhere on disk")->required();
    preview_ =
        app.add_subcommand("preview", "Draw a level file from above into a PNG: the curve, rails, gates "
                                      "by the pose they ask for, obstacles, the finish");
    preview_->add_option("file", file_, "Level file (JSON)")->required();
    preview_->add_option("--out", out_, "PNG to write")->required();
    // Values outside 200 to 4096 are refused while parsing; without the option the field keeps its
    // default.
    preview_->add_option("--width", width_, "Picture width in pixels")->check(CLI::Range(200, 4096));
    preview_->add_option("--height", height_, "Picture height in pixels")->check(CLI::Range(200, 4096));
    // Options of the whole program (--assets, --frames, --data-dir) may follow the subcommand too.
    validate_->fallthrough();
    preview_->fallthrough();
}

std::optional<int> LevelTools::Run(const std::filesystem::path& dataDir, int frameLimit) const
{
    if (validate_->parsed()) {
        return ValidateLevels(files_, dataDir, frameLimit);
    }
    if (preview_->parsed()) {
        return PreviewLevel(file_, out_, width_, height_);
    }
    // No value tells the caller that no tool was asked for, which is not the same as exit code 0.
    return std::nullopt;
}
