#pragma once

#include "platform/core/Color.h"

#include <vector>

namespace Ostrel {

// Colours over 0..1, blended linearly between keys and held beyond the first and last key: the
// ambient light and fog colours over the day's progress.
struct ColorGradient {
    struct Key {
        template <class V>
        void Fields(V& v)
        {
            v("time", time);
            v("color", color);
        }

        float time = 0.0f;
        Platform::Color color;
    };

    template <class V>
    void Fields(V& v)
    {
        v("keys", keys);
    }

    std::vector<Key> keys; // by ascending time

    // White for a gradient without keys.
    Platform::Color Evaluate(float time) const;
};

} // namespace Ostrel
