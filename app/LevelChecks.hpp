// What `splitrail validate` checks in a built level before the bot plays it: the things the game relies on
// that a level file can get wrong. One runner, one curve with a length, a finish line near the curve's end,
// a camera, the tags the runner tells pieces apart by ("Shape" on gates, "Obstacle" on obstacles), gates
// made as the runner expects them, pieces placed along the curve, and no two pieces overlapping.
#pragma once

#include "platform/core/GameObject.hpp"
#include "platform/spline/Spline.hpp"

#include <string>
#include <vector>

/// One problem, located as scene file errors are: the object's path in the level (a name several siblings
/// share gets its place among them, "GateSpread[2]"), the component and the field when it is about one.
struct LevelProblem {
    std::string object;
    std::string component;
    std::string field;
    std::string problem;
};

/// The line of a problem: "FILE: object 'a/b': component 'C': field 'f': problem".
std::string ProblemLine(const std::string& file, const LevelProblem& problem);

/// The path of an object of the level as problems name it.
std::string LevelPath(const Engine::GameObject& object);

/// The problems of a level built in the active scene, in the order of the checks.
std::vector<LevelProblem> CheckLevel(const Engine::GameObject& level);

/// The distance along the curve nearest to a world point, and how far to the curve's right it lies.
float DistanceAlong(const Engine::Spline& curve, Engine::Vector3 point, float* lateral = nullptr);

/// The object that places a piece (a gate's root, a wall pair): the nearest one up from `object` with a
/// TrackPlacement or a Shape, else the object itself.
const Engine::GameObject& PieceRoot(const Engine::GameObject& object, const Engine::GameObject& level);

/// The piece nearest to `distance` along the level's curve, for locating what the bot ran into; nullptr
/// when the level has no pieces or no curve.
const Engine::GameObject* PieceNear(const Engine::GameObject& level, float distance);

/// A gate as the checks of a played level name it: gates that let the runner through are gone by the end.
struct GateAlong {
    std::string path;
    float distance = 0;
    /// The leg position it asks for.
    int type = 0;
};

/// The level's gates in order along its curve; none without a curve.
std::vector<GateAlong> GatesAlong(const Engine::GameObject& level);
