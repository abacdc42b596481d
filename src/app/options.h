// Command-line options of the game program `mazegame`.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

// Which advertising SDK a run uses: none, our house ads as they behave on a device
// (loads take a moment), house ads that fill at once (bots, screenshots), or house ads
// on a device without network (every load fails). Default is Local.
enum class AdsMode { Default, Off, Local, Instant, Offline };
// The --ads word of a mode ("local" for Default).
const char* AdsModeName(AdsMode mode);

// Which game services a run uses: none (every sign-in fails at once), our local ones
// with a cloud folder (the default), or local ones where every sign-in fails (tests).
enum class ServicesMode { Local, Off, Fail, Remote };
// The --services word of a mode.
const char* ServicesModeName(ServicesMode mode);

// The command-line transfer: --cloud save|load.
enum class CloudAction { None, Save, Load };

// The most frames --frames takes (the frame loop counts in an int).
constexpr int kMaxFrames = std::numeric_limits<int>::max();

struct AppOptions {
  std::string dataDir;     // --data-dir DIR: the store and every per-player file
  std::string resources;   // --resources DIR: the shipped resources (default: data/)
  bool headless = false;   // --headless: no window, no sound
  int frames = 0;          // --frames N: stop after N frames (0: run until quit)
  std::string screenshot;  // --screenshot FILE.png: write the last frame
  uint64_t seed = 0;       // --seed N: random source seed (0: chosen at start)
  bool seedGiven = false;
  std::string scene;  // --scene NAME: the scene to open first
  int width = 540;    // --size WxH: window or offscreen size in pixels
  int height = 960;
  // A run can open a playing scene directly, skipping the home screen:
  // these are written to the store keys that scene reads before it starts.
  int level = 0;                                // --level N: "SelectMaze", 1 to 1000 (0: not given)
  int mode = -1;                                // --mode classic|dark: "ModeType" 0 or 1 (-1: not given)
  int timeMaze = -1;                            // --time-maze N: "TimeModeMaze", 0 to 30 (-1: not given)
  AdsMode ads = AdsMode::Default;               // --ads off|local|instant|offline
  bool bot = false;                             // --bot: the hint-path bot plays the playing scenes
  bool verbose = false;                         // --verbose: every log line on the terminal, not only errors
  std::string input;                            // --input FILE: a frame-numbered input script played into the run
  std::string record;                           // --record FILE: the run's input written as such a script
  ServicesMode services = ServicesMode::Local;  // --services off|local|fail|URL
  std::string servicesUrl;                      // --services http://HOST:PORT: a maze-server
  std::string passwordFile;                     // --password-file FILE: the player's password
  bool createAccount = false;                   // --account create
  std::string cloudDir;                         // --cloud-dir DIR: the cloud folder of the game services
  std::string player;                           // --player NAME: who the command-line transfer signs in as
  CloudAction cloud = CloudAction::None;        // --cloud save|load: transfer, print one line, exit
};

// What a command line asks for: a run with these options, the usage text, or nothing
// but the one clear line that says what is wrong with it.
struct CommandLine {
  enum class Ask { Run, Help, Wrong };
  Ask ask = Ask::Wrong;
  AppOptions options;  // Ask::Run
  std::string error;   // Ask::Wrong: one line, no line break
};

// Reads argv (argv[0] is the program) from left to right; `--help` or `-h` asks for the
// usage text.
CommandLine ParseOptions(int argc, char** argv);
// The usage text, made from the same table of flags the parser reads.
std::string UsageText();
// What a program does with a command line that does not ask it to run: the usage text on
// stdout after `usageHead` (a line of the program's own, or empty), status 0; the error
// line on stderr, status 2. None when the command line asks to run.
std::optional<int> AnswerUnlessRun(const CommandLine& command, const std::string& usageHead = "");
