/*
 * Draws single-precision pseudo-random values from one 64-bit state, built on first use, which Rnd
 * advances, replaces or leaves alone by the sign of its argument.
 */
#include "common/RandomNumbers.h"

#include <bit>
#include <chrono>
#include <cstdint>

#include "platform/runtime/FreshStart.h"

namespace {

struct Generator {
    uint64_t state = 0x853c49e6748fea9bULL;
    float last = 0.0f;
};

Generator& TheGenerator()
{
    static Generator generator;
    static const platform::FreshStart freshGenerator(generator);
    return generator;
}

// splitmix64: a small generator with good statistics for a calculator's needs.
uint64_t NextBits(uint64_t& state)
{
    uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

float NextValue(Generator& g)
{
    // 24 random bits: every value is exact in single precision and below 1.
    g.last = float(NextBits(g.state) >> 40) / float(1u << 24);
    return g.last;
}

}  // namespace

float Rnd(double argument)
{
    Generator& g = TheGenerator();
    // Before the first draw last is still 0, so that is what zero gives.
    if (argument == 0.0)
        return g.last;
    // Doubles that round to the same float, such as -1.0 and -1.00000001, give the same seed.
    if (argument < 0.0)
        g.state = std::bit_cast<uint32_t>(float(argument)) * 0x2545F4914F6CDD1DULL;
    return NextValue(g);
}

void RandomizeFromClock()
{
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // The XOR keeps the old state in the mix; last is untouched, so Rnd(0) still repeats the
    // earlier value.
    TheGenerator().state ^= uint64_t(now) * 0x9e3779b97f4a7c15ULL;
}
