#pragma once
// The one program-wide pseudo-random generator. RandomInt and the formula functions "rnd" and
// "rand" all draw from it, so reseeding it anywhere affects them all.

// The runtime's Rnd: a negative argument reseeds the generator from the argument (the same
// argument always gives the same value), a positive one gives the next value, zero repeats the
// last value produced. The value lies in [0, 1) and has single precision.
float Rnd(double argument = 1.0);
// Reseeds the generator from the clock.
void RandomizeFromClock();
