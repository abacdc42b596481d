// The game's random source: seedable, and the same sequence on every machine
// (the standard library's distributions are not, so the mapping is ours).
#pragma once
#include <cstdint>

namespace Random {
void InitState(uint64_t seed);
// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
int Range(int minInclusive, int maxExclusive);
// Float in [minInclusive, maxInclusive].
float Range(float minInclusive, float maxInclusive);
float value();  // [0, 1]
uint32_t NextU32();
}  // namespace Random
