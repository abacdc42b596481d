/*
 * Reads the argument list left to right into one AppOptions value, then checks the flags against
 * each other. Each value is checked as it is met, so the first wrong argument ends the parse with
 * its own message. Rules that join several flags wait until the loop is done, which lets the flags
 * come in any order. The two name functions turn the advert and services modes back into the words
 * the parser accepts, and the usage text states the same words and ranges for the user.
 */
#include "app/options.h"

#include <charconv>
#include <cstring>

#include "platform/log.h"

namespace {
// Takes a number only when the whole string is used up: from_chars stops at the first character it
// cannot read, so "12x" leaves p at the x and is refused. Leading spaces and a plus sign are
// refused too, and a number too large for T comes back as an error instead of being cut. After a
// refused "12x", out already holds 12, so a caller must not use it on false.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The level, mode and maze flags choose what one playing scene opens, and the bot plays
// the playing scenes: each is refused with a scene it does not apply to.
bool CheckSceneFlags(const AppOptions& o, std::string& error) {
  // A flag counts as given when its field has left its default: 0 for the level, -1 for the mode
  // and the time maze, whose own 0 is a real choice. With both --level and --mode present, the
  // messages name --level.
  const std::string stageFlag = o.level > 0 ? "--level" : o.mode >= 0 ? "--mode" : "";
  const std::string timeFlag = o.timeMaze >= 0 ? "--time-maze" : "";
  // Checked before the scene, because the two flags ask for different scenes and so conflict even
  // when no --scene is given.
  if (!stageFlag.empty() && !timeFlag.empty()) {
    error = "mazegame: " + stageFlag + " is for GameScene and --time-maze for TimeScene; give one of them";
    return false;
  }
  // With no scene named there is nothing to compare. The scene field stays empty here even if
  // --level was given; choosing the scene from the flags is left to the code that reads the
  // options.
  if (o.scene.empty()) return true;
  // At most one of the two strings is non-empty by now. If both are empty, owner reads
  // "TimeScene", but the test below looks at flag first and so ignores it.
  const std::string& flag = !stageFlag.empty() ? stageFlag : timeFlag;
  const char* owner = !stageFlag.empty() ? "GameScene" : "TimeScene";
  if (!flag.empty() && o.scene != owner) {
    error = "mazegame: " + flag + " applies only to " + owner + ", not to --scene " + Debug::Quote(o.scene);
    return false;
  }
  if (o.bot && o.scene != "GameScene" && o.scene != "TimeScene") {
    error = "mazegame: --bot plays GameScene and TimeScene only, not --scene " + Debug::Quote(o.scene);
    return false;
  }
  return true;
}
}  // namespace

// Default and Local share the return after the switch. The switch has no default label, so a
// compiler that warns about unhandled enum values can point here when a mode is added.
const char* AdsModeName(AdsMode mode) {
  switch (mode) {
    case AdsMode::Off: return "off";
    case AdsMode::Instant: return "instant";
    case AdsMode::Offline: return "offline";
    case AdsMode::Default:
    case AdsMode::Local: break;
  }
  return "local";
}

// These words are the ones ParseOptions compares --services with, so a renamed or added mode must
// change in both places and in the usage text.
const char* ServicesModeName(ServicesMode mode) {
  switch (mode) {
    case ServicesMode::Off: return "off";
    case ServicesMode::Fail: return "fail";
    case ServicesMode::Local: break;
  }
  return "local";
}

// The adjacent literals join into one string, so each line needs its own newline. The ranges and
// defaults are typed by hand and must follow the checks in ParseOptions and the defaults in
// AppOptions.
std::string UsageText() {
  return "usage: mazegame [--data-dir DIR] [--resources DIR] [--headless] [--frames N]\n"
         "                [--screenshot FILE.png] [--seed N] [--scene NAME] [--size WxH]\n"
         "                [--level N] [--mode classic|dark] [--time-maze N]\n"
         "                [--ads off|local|instant|offline] [--bot]\n"
         "                [--services off|local|fail] [--cloud-dir DIR] [--verbose]\n"
         "                [--input FILE] [--record FILE]\n"
         "       mazegame --data-dir DIR [--cloud-dir DIR] [--player NAME] --cloud save|load\n"
         "  --level, --mode   the level GameScene opens (1 to 1000) and its series;\n"
         "                    without --scene they open GameScene\n"
         "  --time-maze       the maze TimeScene opens (0 to 30; opens TimeScene likewise)\n"
         "  --ads             no adverts, house adverts (the default), house adverts that\n"
         "                    fill at once, or house adverts that never fill\n"
         "  --bot             a bot plays every level it is shown along the hint path\n"
         "  --verbose         the debug log on the terminal too (it always goes to\n"
         "                    mazegame.log in the data folder; errors always show)\n"
         "  --input           plays a script of input, one event a line, FRAME ACTION ARGS:\n"
         "                    tap NAME | tap X Y | swipe up|down|left|right | key NAME |\n"
         "                    focus out|in | background | foreground | quit |\n"
         "                    wheel N | press|drag|release X Y (pixels from the top left)\n"
         "  --record          writes the session's input as such a script (for --input)\n"
         "  --services        no game services (every sign-in fails), our local ones (the\n"
         "                    default), or local ones where every sign-in fails\n"
         "  --cloud-dir       the cloud folder of accounts, scores and saves (default:\n"
         "                    $MAZEGAME_CLOUD_DIR, else \"cloud\" in the data folder); point\n"
         "                    it at a folder your devices share\n"
         "  --cloud           save the progress to the cloud folder, or load it from there\n"
         "                    (keeping the best of both), as --player (default: this\n"
         "                    profile's last player, else \"player\"); prints one line and\n"
         "                    exits 0 on success, 1 on failure\n";
}

std::optional<AppOptions> ParseOptions(int argc, char** argv, std::string& error, bool& help) {
  AppOptions o;
  help = false;
  // Starts at 1 because argv[0] is the program's name. The value lambda also moves i, so a flag's
  // value is not read again as a flag. When a flag is repeated, the later value replaces the
  // earlier one.
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    // Takes the next argument whatever it looks like: "--data-dir --bot" makes "--bot" the folder
    // and does not turn the bot on. An empty value is refused, since an empty string in AppOptions
    // means that the flag was not given.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) {
        error = "mazegame: " + flag + " needs a value";
        return false;
      }
      out = argv[++i];
      if (out.empty()) {
        error = "mazegame: " + flag + " needs a non-empty value";
        return false;
      }
      return true;
    };
    std::string v;
    // Help ends the parse at once, so later arguments are not looked at, while a wrong argument
    // before it is still reported first.
    if (flag == "--help" || flag == "-h") {
      help = true;
      return std::nullopt;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--bot") {
      o.bot = true;
    } else if (flag == "--verbose") {
      o.verbose = true;
    } else if (flag == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (flag == "--resources") {
      if (!value(o.resources)) return std::nullopt;
    } else if (flag == "--input") {
      if (!value(o.input)) return std::nullopt;
    } else if (flag == "--record") {
      if (!value(o.record)) return std::nullopt;
    } else if (flag == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
      // At least one character must stand before the ending: "a.png" has 5 and passes, ".png" has
      // 4 and fails. The length test comes first because size() - 4 would wrap around on a shorter
      // name. The comparison is case-sensitive, so ".PNG" is refused.
      if (o.screenshot.size() < 5 || o.screenshot.compare(o.screenshot.size() - 4, 4, ".png") != 0) {
        error = "mazegame: --screenshot wants a file name ending in .png, got " + Debug::Quote(o.screenshot);
        return std::nullopt;
      }
    } else if (flag == "--frames") {
      if (!value(v)) return std::nullopt;
      // The frame loop counts in an int: a count that does not fit is refused, not cut.
      if (!ParseNumber(v, o.frames) || o.frames <= 0) {
        error = "mazegame: --frames wants a whole number from 1 to " + std::to_string(kMaxFrames) + ", got " +
                Debug::Quote(v);
        return std::nullopt;
      }
    } else if (flag == "--seed") {
      if (!value(v)) return std::nullopt;
      // The seed is unsigned, and from_chars reads no minus sign for such a type, so "-1" is
      // refused and does not wrap to a huge number.
      if (!ParseNumber(v, o.seed)) {
        error = "mazegame: --seed wants a whole number of 0 or more, got " + Debug::Quote(v);
        return std::nullopt;
      }
      // Tells an explicit "--seed 0" from no seed at all, as both leave the value 0.
      o.seedGiven = true;
    } else if (flag == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else if (flag == "--size") {
      if (!value(v)) return std::nullopt;
      // Splits at the first x: "800x600" gives 800 and 600. "800x" leaves an empty second half and
      // "1x2x3" leaves "2x3", and ParseNumber refuses both. The npos test must come first in the
      // condition below, before x is used to cut the string.
      const auto x = v.find('x');
      int w = 0, h = 0;
      if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) || !ParseNumber(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        error = "mazegame: --size wants WIDTHxHEIGHT in pixels (64 to 8192), got " + Debug::Quote(v);
        return std::nullopt;
      }
      o.width = w;
      o.height = h;
    } else if (flag == "--level") {
      if (!value(v)) return std::nullopt;
      // Refusing 0 also keeps a given level apart from the field's "not given" value, which
      // CheckSceneFlags relies on.
      if (!ParseNumber(v, o.level) || o.level < 1 || o.level > 1000) {
        error = "mazegame: --level wants a level number from 1 to 1000, got " + Debug::Quote(v);
        return std::nullopt;
      }
    } else if (flag == "--mode") {
      if (!value(v)) return std::nullopt;
      if (v == "classic") {
        o.mode = 0;
      } else if (v == "dark") {
        o.mode = 1;
      } else {
        error = "mazegame: --mode wants classic or dark, got " + Debug::Quote(v);
        return std::nullopt;
      }
    } else if (flag == "--time-maze") {
      if (!value(v)) return std::nullopt;
      if (!ParseNumber(v, o.timeMaze) || o.timeMaze < 0 || o.timeMaze > 30) {
        error = "mazegame: --time-maze wants a maze number from 0 to 30, got " + Debug::Quote(v);
        return std::nullopt;
      }
    } else if (flag == "--ads") {
      if (!value(v)) return std::nullopt;
      if (v == "off") {
        o.ads = AdsMode::Off;
      } else if (v == "local") {
        o.ads = AdsMode::Local;
      } else if (v == "instant") {
        o.ads = AdsMode::Instant;
      } else if (v == "offline") {
        o.ads = AdsMode::Offline;
      } else {
        error = "mazegame: --ads wants off, local, instant or offline, got " + Debug::Quote(v);
        return std::nullopt;
      }
    } else if (flag == "--services") {
      if (!value(v)) return std::nullopt;
      if (v == "off") {
        o.services = ServicesMode::Off;
      } else if (v == "local") {
        o.services = ServicesMode::Local;
      } else if (v == "fail") {
        o.services = ServicesMode::Fail;
      } else {
        error = "mazegame: --services wants off, local or fail, got " + Debug::Quote(v);
        return std::nullopt;
      }
    } else if (flag == "--cloud-dir") {
      if (!value(o.cloudDir)) return std::nullopt;
    } else if (flag == "--player") {
      if (!value(o.player)) return std::nullopt;
    } else if (flag == "--cloud") {
      if (!value(v)) return std::nullopt;
      if (v == "save") {
        o.cloud = CloudAction::Save;
      } else if (v == "load") {
        o.cloud = CloudAction::Load;
      } else {
        error = "mazegame: --cloud wants save or load, got " + Debug::Quote(v);
        return std::nullopt;
      }
    } else {
      error = "mazegame: unknown option " + Debug::Quote(flag) + " (see --help)";
      return std::nullopt;
    }
  }
  // Tested after the loop, so --player may stand before or after --cloud.
  if (!o.player.empty() && o.cloud == CloudAction::None) {
    error = "mazegame: --player names who --cloud save|load signs in as; give --cloud too";
    return std::nullopt;
  }
  // Local is also the default, so a plain --cloud passes, as does one with an explicit "--services
  // local".
  if (o.cloud != CloudAction::None && o.services != ServicesMode::Local) {
    error = "mazegame: --cloud needs the local game services (drop --services)";
    return std::nullopt;
  }
  if (!CheckSceneFlags(o, error)) return std::nullopt;
  return o;
}
