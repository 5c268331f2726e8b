#pragma once

namespace Ostrel {

// The arithmetic of building and repairing, kept apart from the systems so each rule has one home.
// Roundings to the nearest whole number send exact halves to the even neighbour.
class BuildMath {
public:
    static int RoundHalfEven(float value);

    // The plank that the build piece numbered `piece` (0-based, counted before its launch) lands on:
    // planks / cost * piece, rounded, clamped to the planks there are.
    static int PlankIndex(int planks, int cost, int piece);

    // The health one repair piece gives back: maxHealth / cost, rounded.
    static int PieceValue(float maxHealth, int cost);

    // Repair pieces needed to bring `currentHealth` back to `maxHealth`, whole pieces rounded up.
    // A piece value below 1 would never finish a repair; it counts as 1.
    static int RebuildCost(float maxHealth, float currentHealth, int pieceValue);

    // Construction parts a tower hands out for one more paid piece: the share parts / requirements
    // is added to the carried fraction; parts leave only once the rounded sum exceeds 1, and the
    // rest is carried on.
    struct PartsShare {
        int launch = 0;
        float carry = 0.0f;
    };
    static PartsShare BuildPartsFor(float carried, int parts, int requirements);
};

} // namespace Ostrel
