#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "services/progress.h"
#include "services/scene_names.h"

namespace {

// [SECTION] The table of flags ------------------------------------------------------------

// A whole-number value: what it is, as the error line names it, and its bounds.
struct Range {
  const char* noun = nullptr;  // "a level number"; null: the flag takes no number
  uint64_t min = 0;
  uint64_t max = std::numeric_limits<uint64_t>::max();  // this max: no bound above
};

// One of the words a flag takes, and what it stands for.
struct Word {
  const char* word;
  int value;
};

// One flag of the game program. A flag takes nothing (onSwitch), a whole number in
// `range` (onNumber), one of `words` (onWord), a text kept as it is (text) or a text of
// a form (onText, which refuses one not of the form `wants`). The usage text and every error line are made from these.
struct Flag {
  std::string_view name;
  const char* value = "";  // what follows the flag in the usage ("N", "DIR"); words: made from them
  const char* help = "";   // its note in the usage ("{range}": its range, '~': a space that never breaks)
  Range range{};
  std::vector<Word> words{};
  const char* wants = "";                   // onText: the form the text must have, as the error line says it
  std::string AppOptions::*text = nullptr;  // a text kept as it is given
  void (*onSwitch)(AppOptions&) = nullptr;
  void (*onNumber)(AppOptions&, uint64_t) = nullptr;
  void (*onWord)(AppOptions&, int) = nullptr;
  bool (*onText)(AppOptions&, const std::string&) = nullptr;
  bool transfer = false;  // a flag of the command-line transfer (the usage's second line)
};

// The window or offscreen size a run may ask for, in pixels each way.
constexpr int kMinSide = 64;
constexpr int kMaxSide = 8192;

template <class T>
bool ParseNumber(std::string_view s, T& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

bool ParseSize(AppOptions& o, const std::string& v) {
  const auto x = v.find('x');
  int w = 0, h = 0;
  if (x == std::string::npos || !ParseNumber(std::string_view(v).substr(0, x), w) ||
      !ParseNumber(std::string_view(v).substr(x + 1), h) || w < kMinSide || h < kMinSide || w > kMaxSide ||
      h > kMaxSide)
    return false;
  o.width = w;
  o.height = h;
  return true;
}

const std::string& SizeForm() {
  static const std::string form = "WIDTHxHEIGHT in pixels (" + std::to_string(kMinSide) + " to " +
                                  std::to_string(kMaxSide) + ")";
  return form;
}

const std::vector<Flag>& Flags() {
  static const std::vector<Flag> flags = {
      {.name = "--data-dir", .value = "DIR", .text = &AppOptions::dataDir},
      {.name = "--resources", .value = "DIR", .text = &AppOptions::resources},
      {.name = "--headless", .onSwitch = [](AppOptions& o) { o.headless = true; }},
      // The frame loop counts in an int: a count that does not fit is refused, not cut.
      {.name = "--frames",
       .value = "N",
       .range = {"a whole number", 1, static_cast<uint64_t>(kMaxFrames)},
       .onNumber = [](AppOptions& o, uint64_t n) { o.frames = static_cast<int>(n); }},
      {.name = "--screenshot",
       .value = "FILE.png",
       .wants = "a file name ending in .png",
       .onText =
           [](AppOptions& o, const std::string& v) {
             if (v.size() < 5 || v.compare(v.size() - 4, 4, ".png") != 0) return false;
             o.screenshot = v;
             return true;
           }},
      {.name = "--seed",
       .value = "N",
       .range = {"a whole number"},
       .onNumber =
           [](AppOptions& o, uint64_t n) {
             o.seed = n;
             o.seedGiven = true;
           }},
      {.name = "--scene", .value = "NAME", .text = &AppOptions::scene},
      {.name = "--size", .value = "WxH", .wants = SizeForm().c_str(), .onText = ParseSize},
      {.name = "--level",
       .value = "N",
       .help = "the level GameScene opens ({range}); without --scene it opens GameScene",
       .range = {"a level number", 1, static_cast<uint64_t>(Progress::kLastLevel)},
       .onNumber = [](AppOptions& o, uint64_t n) { o.level = static_cast<int>(n); }},
      {.name = "--mode",
       .help = "the series of that level (opens GameScene likewise)",
       .words = {{"classic", 0}, {"dark", 1}},
       .onWord = [](AppOptions& o, int v) { o.mode = v; }},
      {.name = "--time-maze",
       .value = "N",
       .help = "the maze TimeScene opens ({range}; opens TimeScene likewise)",
       .range = {"a maze number", 0, static_cast<uint64_t>(Progress::kTimeMazeCount - 1)},
       .onNumber = [](AppOptions& o, uint64_t n) { o.timeMaze = static_cast<int>(n); }},
      {.name = "--ads",
       .help = "no adverts, house adverts (the default), house adverts that fill at once, or house adverts "
               "that never fill",
       .words = {{"off", static_cast<int>(AdsMode::Off)},
                 {"local", static_cast<int>(AdsMode::Local)},
                 {"instant", static_cast<int>(AdsMode::Instant)},
                 {"offline", static_cast<int>(AdsMode::Offline)}},
       .onWord = [](AppOptions& o, int v) { o.ads = static_cast<AdsMode>(v); }},
      {.name = "--bot",
       .help = "a bot plays every level it is shown along the hint path (it closes adverts and signs in on "
               "the sign-in panel as a player would)",
       .onSwitch = [](AppOptions& o) { o.bot = true; }},
      {.name = "--services",
       .value = "off|local|fail|URL",
       .help = "no game services (every sign-in fails), our local ones (the default), local ones where "
               "every sign-in fails, or a maze-server at http://HOST:PORT or https://HOST:PORT (its certificate "
               "checked against the system's trusted ones)",
       .wants = "off, local, fail, http://HOST:PORT or https://HOST:PORT",
       .onText =
           [](AppOptions& o, const std::string& v) {
             if (v == "off") {
               o.services = ServicesMode::Off;
             } else if (v == "local") {
               o.services = ServicesMode::Local;
             } else if (v == "fail") {
               o.services = ServicesMode::Fail;
             } else if (v.rfind("http://", 0) == 0 || v.rfind("https://", 0) == 0) {
               o.services = ServicesMode::Remote;
               o.servicesUrl = v;
             } else {
               return false;
             }
             return true;
           }},
      {.name = "--cloud-dir",
       .value = "DIR",
       .help = "the cloud folder of accounts, scores and saves (default: $MAZEGAME_CLOUD_DIR, else \"cloud\" "
               "in the data folder); point it at a folder your devices share",
       .text = &AppOptions::cloudDir},
      {.name = "--verbose",
       .help = "the debug log on the terminal too (it always goes to mazegame.log in the data folder; errors "
               "always show)",
       .onSwitch = [](AppOptions& o) { o.verbose = true; }},
      {.name = "--input",
       .value = "FILE",
       .help = "plays a script of input, one event a line, FRAME ACTION ARGS: tap~NAME | tap~X~Y | "
               "swipe~up|down|left|right | key~NAME | focus~out|in | window~hidden|shown | background | "
               "foreground | quit | wheel~N~[X~Y] | press|drag|release~X~Y (pixels from the top left)",
       .text = &AppOptions::input},
      {.name = "--record",
       .value = "FILE",
       .help = "writes the session's input as such a script (for --input)",
       .text = &AppOptions::record},
      {.name = "--player", .value = "NAME", .text = &AppOptions::player, .transfer = true},
      {.name = "--password-file",
       .value = "FILE",
       .help = "with a maze-server: the file whose first line is --player's password (never kept)",
       .text = &AppOptions::passwordFile,
       .transfer = true},
      {.name = "--account",
       .help = "with a maze-server: make --player's account (with --password-file's password), sign in and "
               "keep the sign-in on this device; prints one line",
       .words = {{"create", 1}},
       .onWord = [](AppOptions& o, int) { o.createAccount = true; },
       .transfer = true},
      {.name = "--cloud",
       .help = "save the progress to the cloud folder, or load it from there (keeping the best of both), as "
               "--player (default: this profile's last player, else \"player\"); prints one line and exits 0 "
               "on success, 1 on failure",
       .words = {{"save", static_cast<int>(CloudAction::Save)}, {"load", static_cast<int>(CloudAction::Load)}},
       .onWord = [](AppOptions& o, int v) { o.cloud = static_cast<CloudAction>(v); },
       .transfer = true},
  };
  return flags;
}

const Flag* FindFlag(std::string_view name) {
  for (const Flag& f : Flags())
    if (f.name == name) return &f;
  return nullptr;
}

// [SECTION] The usage text ----------------------------------------------------------------

// "classic|dark" for the usage, "classic or dark" for an error line.
std::string WordList(const Flag& f, std::string_view between, std::string_view last) {
  std::string s;
  for (size_t i = 0; i < f.words.size(); ++i) {
    if (i > 0) s += i + 1 == f.words.size() ? last : between;
    s += f.words[i].word;
  }
  return s;
}

std::string RangeText(const Range& r) {
  if (r.max == std::numeric_limits<uint64_t>::max()) return "of " + std::to_string(r.min) + " or more";
  return std::to_string(r.min) + " to " + std::to_string(r.max);
}

// The flag with what follows it: "--frames N", "--ads off|local|instant|offline".
std::string Form(const Flag& f) {
  std::string s(f.name);
  if (!f.words.empty()) return s + " " + WordList(f, "|", "|");
  if (*f.value != '\0') s += std::string(" ") + f.value;
  return s;
}
std::string Form(std::string_view name) { return Form(*FindFlag(name)); }

// Appends `words` to `out` in lines of at most `width` columns, from `column` on; lines
// after the first start with `indent` spaces. A '~' joins two words that stay on one line.
void Wrap(std::string& out, std::string_view words, size_t column, size_t indent, size_t width) {
  size_t i = 0;
  bool first = true;
  while (i < words.size()) {
    size_t j = words.find(' ', i);
    if (j == std::string_view::npos) j = words.size();
    std::string word(words.substr(i, j - i));
    std::replace(word.begin(), word.end(), '~', ' ');
    if (!first && column + 1 + word.size() > width) {
      out += "\n" + std::string(indent, ' ');
      column = indent;
    } else if (!first) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    first = false;
    i = j + 1;
  }
}

constexpr size_t kUsageWidth = 88;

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

const char* ServicesModeName(ServicesMode mode) {
  switch (mode) {
    case ServicesMode::Off: return "off";
    case ServicesMode::Fail: return "fail";
    case ServicesMode::Remote: return "remote";
    case ServicesMode::Local: break;
  }
  return "local";
}

std::string UsageText() {
  constexpr std::string_view kRun = "usage: mazegame ";
  std::string runLine;
  for (const Flag& f : Flags()) {
    std::string form = Form(f);
    std::replace(form.begin(), form.end(), ' ', '~');
    if (!f.transfer) runLine += (runLine.empty() ? "[" : " [") + form + "]";
  }
  std::string text(kRun);
  Wrap(text, runLine, kRun.size(), kRun.size(), kUsageWidth);
  text += "\n       mazegame " + Form("--data-dir") + " [" + Form("--cloud-dir") + "] [" + Form("--player") + "] " +
          Form("--cloud") + "\n";
  text += "       mazegame " + Form("--data-dir") + " --services~URL " + Form("--player") + " " +
          Form("--password-file") + " " + Form("--account") + "|" + Form("--cloud") + "\n";
  // The notes, in a column after the flags' names.
  constexpr size_t kNotes = 20;
  for (const Flag& f : Flags()) {
    std::string help = f.help;
    if (help.empty()) continue;
    if (const size_t at = help.find("{range}"); at != std::string::npos) help.replace(at, 7, RangeText(f.range));
    std::string line = "  " + std::string(f.name);
    line.resize(std::max(line.size() + 1, kNotes), ' ');
    text += line;
    Wrap(text, help, line.size(), kNotes, kUsageWidth);
    text += "\n";
  }
  return text;
}

namespace {

// [SECTION] Reading a command line --------------------------------------------------------

// The level, mode and maze flags choose what one playing scene opens, and the bot plays
// the playing scenes: each is refused with a scene it does not apply to.
bool CheckSceneFlags(const AppOptions& o, std::string& error) {
  const std::string stageFlag = o.level > 0 ? "--level" : o.mode >= 0 ? "--mode" : "";
  const std::string timeFlag = o.timeMaze >= 0 ? "--time-maze" : "";
  if (!stageFlag.empty() && !timeFlag.empty()) {
    error = "mazegame: " + stageFlag + " is for " + SceneNames::kGame + " and --time-maze for " + SceneNames::kTime +
            "; give one of them";
    return false;
  }
  if (o.scene.empty()) return true;
  const std::string& flag = !stageFlag.empty() ? stageFlag : timeFlag;
  const char* owner = !stageFlag.empty() ? SceneNames::kGame : SceneNames::kTime;
  if (!flag.empty() && o.scene != owner) {
    error = "mazegame: " + flag + " applies only to " + owner + ", not to --scene " + Debug::Quote(o.scene);
    return false;
  }
  if (o.bot && o.scene != SceneNames::kGame && o.scene != SceneNames::kTime) {
    error = std::string("mazegame: --bot plays ") + SceneNames::kGame + " and " + SceneNames::kTime +
            " only, not --scene " + Debug::Quote(o.scene);
    return false;
  }
  return true;
}

// Gives flag `f` its value `v`; false with `error` set when `v` is not one it takes.
bool Apply(const Flag& f, const std::string& v, AppOptions& o, std::string& error) {
  const std::string prefix = "mazegame: " + std::string(f.name) + " wants ";
  const std::string got = ", got " + Debug::Quote(v);
  if (f.onNumber != nullptr) {
    uint64_t n = 0;
    if (!ParseNumber(v, n) || n < f.range.min || n > f.range.max) {
      const std::string range = f.range.max == std::numeric_limits<uint64_t>::max() ? " " + RangeText(f.range)
                                                                                    : " from " + RangeText(f.range);
      error = prefix + f.range.noun + range + got;
      return false;
    }
    f.onNumber(o, n);
    return true;
  }
  if (f.onWord != nullptr) {
    for (const Word& w : f.words)
      if (v == w.word) {
        f.onWord(o, w.value);
        return true;
      }
    error = prefix + WordList(f, ", ", " or ") + got;
    return false;
  }
  if (f.text != nullptr) {
    o.*f.text = v;
    return true;
  }
  if (!f.onText(o, v)) {
    error = prefix + f.wants + got;
    return false;
  }
  return true;
}

}  // namespace

CommandLine ParseOptions(int argc, char** argv) {
  CommandLine c;
  AppOptions& o = c.options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--help" || name == "-h") {
      c.ask = CommandLine::Ask::Help;
      return c;
    }
    const Flag* f = FindFlag(name);
    if (f == nullptr) {
      c.error = "mazegame: unknown option " + Debug::Quote(name) + " (see --help)";
      return c;
    }
    if (f->onSwitch != nullptr) {
      f->onSwitch(o);
      continue;
    }
    if (i + 1 >= argc) {
      c.error = "mazegame: " + std::string(name) + " needs a value";
      return c;
    }
    const std::string v = argv[++i];
    if (v.empty()) {
      c.error = "mazegame: " + std::string(name) + " needs a non-empty value";
      return c;
    }
    if (!Apply(*f, v, o, c.error)) return c;
  }
  if (!o.player.empty() && o.cloud == CloudAction::None && !o.createAccount) {
    c.error = "mazegame: --player names who --cloud save|load signs in as; give --cloud too";
    return c;
  }
  if (o.cloud != CloudAction::None && o.services != ServicesMode::Local && o.services != ServicesMode::Remote) {
    c.error = "mazegame: --cloud needs game services (drop --services, or give a maze-server's address)";
    return c;
  }
  if ((o.createAccount || !o.passwordFile.empty()) && o.services != ServicesMode::Remote) {
    c.error = "mazegame: --account and --password-file go with --services http://HOST:PORT";
    return c;
  }
  if (o.createAccount && (o.player.empty() || o.passwordFile.empty())) {
    c.error = "mazegame: --account create needs --player NAME and --password-file FILE";
    return c;
  }
  if (!CheckSceneFlags(o, c.error)) return c;
  c.ask = CommandLine::Ask::Run;
  return c;
}

std::optional<int> AnswerUnlessRun(const CommandLine& command, const std::string& usageHead) {
  if (command.ask == CommandLine::Ask::Help) {
    if (!usageHead.empty()) std::puts(usageHead.c_str());
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (command.ask == CommandLine::Ask::Wrong) {
    std::fprintf(stderr, "%s\n", command.error.c_str());
    return 2;
  }
  return std::nullopt;
}
