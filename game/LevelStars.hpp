// LevelStars: what a level's runs have earned, kept in the stored settings beside the level counter (which
// it never touches): the most stars won on each level template ("Stars3": the third template's, 1 to 3)
// and the farthest a lost run of it came ("Best3", per cent of its curve). One star for a win, a second
// for a win without a throw-back, a third when every gate was also passed perfectly.
#pragma once

#include <string>

class LevelStars {
public:
    /// How one run went.
    struct Run {
        bool won = false;
        int throwBacks = 0;
        int gates = 0;
        int perfectGates = 0;
    };

    /// The stars a run earns, 0 to 3.
    static int Earned(const Run& run);

    /// `templateNumber` is the template's index + 1.
    static std::string StarsKey(int templateNumber);
    static std::string BestKey(int templateNumber);
    static int Stars(int templateNumber);
    /// Keeps `stars` when more than those stored; returns the stars stored after.
    static int RecordStars(int templateNumber, int stars);
    /// The stars of the templates 1 to templateCount together.
    static int Total(int templateCount);
    static int BestPercent(int templateNumber);
    /// Keeps `percent` (0..100) when farther than the best stored; returns the best after.
    static int RecordPercent(int templateNumber, int percent);
};
