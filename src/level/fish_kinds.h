// The fish of the stage table's rewards: a row's FishID names one of these species.
#pragma once
#include <array>
#include <string_view>

namespace FishSpecies {

inline constexpr int kCount = 8;  // FishID 1 .. kCount
inline constexpr std::array<std::string_view, kCount> kNames{"Goldfish", "Clownfish", "Angelfish", "Pufferfish",
                                                             "Koi",      "Bluegill",  "Swordfish", "Lionfish"};

// Whether `fishId` names a species.
constexpr bool Known(int fishId) { return fishId >= 1 && fishId <= kCount; }
// The species' name; "Fish" for an id the game does not know.
constexpr std::string_view Name(int fishId) {
  return Known(fishId) ? kNames[static_cast<size_t>(fishId - 1)] : std::string_view("Fish");
}

}  // namespace FishSpecies
