// Chooses the advertising SDK of a run (the game program's --ads flag):
//   "off"      no adverts at all
//   "local"    our house ads: loads answer after a second, every load fills
//   "instant"  our house ads, every load fills at once (bots, demos)
//   "offline"  our house ads on a device with no network: every load fails
// In every mode the rate prompt of the run is our own (LocalRatePrompt) with the game's
// store page. Call before the first scene loads; calling again replaces the choice.
#pragma once
#include <string>

class LocalAdvertisingSdk;
class LocalRatePrompt;

// False with `error` set (one line) for an unknown mode.
bool ConfigureAds(const std::string& mode, std::string& error);
// The modes ConfigureAds knows, for a usage line: "off|local|instant|offline".
const char* AdsModes();
// The house-ads SDK of the run; null with adverts off.
LocalAdvertisingSdk* ConfiguredLocalAds();
LocalRatePrompt* ConfiguredRatePrompt();
// Takes the SDK and the prompt of the run away (end of the program, tests).
void ShutdownAds();
