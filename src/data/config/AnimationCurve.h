#pragma once

#include <vector>

namespace Ostrel {

// A curve authored as keys with tangents (cubic Hermite between keys, flat beyond the ends), for
// the day and night look: light intensities and the sky blend over the day's progress.
struct AnimationCurve {
    struct Key {
        template <class V>
        void Fields(V& v)
        {
            v("time", time);
            v("value", value);
            v("inTangent", inTangent);
            v("outTangent", outTangent);
        }

        float time = 0.0f;
        float value = 0.0f;
        float inTangent = 0.0f; // slope arriving at the key, value per unit of time
        float outTangent = 0.0f;
    };

    template <class V>
    void Fields(V& v)
    {
        v("keys", keys);
    }

    std::vector<Key> keys; // by ascending time

    // 0 for a curve without keys.
    float Evaluate(float time) const;
};

} // namespace Ostrel
