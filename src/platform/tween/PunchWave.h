#pragma once

namespace Ostrel::Platform {

// The swing of a punch at progress f (0..1), as a multiple of the punch amplitude: out to 1 in the
// first half-swing, then back and forth with shrinking reach, exactly 0 at f = 0 and f = 1.
// vibrato: full swings per second (at least one out and one back); elasticity 0..1: how far the
// back swings pass the start (0 keeps the whole punch on the side of the amplitude).
float PunchWave(float f, float vibrato, float duration, float elasticity);

} // namespace Ostrel::Platform
