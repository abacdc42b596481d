/*
 * Feeds made-up command lines to ParseOptions and checks which are taken, with what values, and
 * which are refused, with what message. Read lays the words out as an argv and returns the whole
 * CommandLine. Parse goes through Read and narrows the answer to the options, or to nothing when
 * the line does not ask for a run, passing the error text out beside it. The larger tests are
 * tables walked by one loop, where a refusal is known by a fragment its error must contain.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {
// Takes args by value because argv needs writable strings that live through the call. The pointers
// are good only until Read returns.
CommandLine Read(std::vector<std::string> args) {
  // Stands where a program's own name goes, so the words under test start at index 1. It has to go
  // in before the pointers are collected: an insert afterwards would move the strings and leave
  // argv dangling.
  args.insert(args.begin(), "mazegame");
  // Unlike main's argv, this one has no null pointer after the last entry, so argc is the only
  // bound on it.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data());
}

// A help request comes back as nullopt just as a wrong flag does; a test that must tell them apart
// calls Read and looks at ask. The error is overwritten by each call, so one string can serve
// several.
std::optional<AppOptions> Parse(std::vector<std::string> args, std::string& error) {
  CommandLine c = Read(std::move(args));
  error = c.error;
  if (c.ask != CommandLine::Ask::Run) return std::nullopt;
  return c.options;
}

TEST(Options, GoodFlagsAreTaken) {
  std::string error;
  auto o = Parse({"--headless", "--frames", "30", "--data-dir", "/tmp/x", "--size", "720x1280", "--seed", "9",
                  "--screenshot", "out.png", "--scene", "GameScene"},
                 error);
  // ASSERT rather than EXPECT: the lines below dereference o, which is empty after a refusal.
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->headless);
  EXPECT_EQ(o->frames, 30);
  EXPECT_EQ(o->dataDir, "/tmp/x");
  EXPECT_EQ(o->width, 720);
  EXPECT_EQ(o->height, 1280);
  EXPECT_TRUE(o->seedGiven);
  EXPECT_EQ(o->seed, 9u);
  EXPECT_EQ(o->screenshot, "out.png");
  EXPECT_EQ(o->scene, "GameScene");
}

TEST(Options, WrongFlagsGetOneClearLine) {
  // Each row pairs the arguments with a fragment of the expected error. The big numbers catch
  // values narrowed before the range check: 4294967297 is 2^32 + 1 and would wrap to a valid 1,
  // 4294967360 would wrap to a width of 64, and 18446744073709551616 is 2^64, one more than 64
  // unsigned bits hold.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames wants a whole number from 1 to 2147483647"},
      {{"--frames", "12abc"}, "--frames wants a whole number from 1 to 2147483647"},
      {{"--frames", "-3"}, "--frames wants a whole number from 1 to 2147483647"},
      // Counts that do not fit the frame loop's int are refused, not cut to one that does.
      {{"--frames", "2147483648"}, "--frames wants a whole number from 1 to 2147483647"},
      {{"--frames", "4294967296"}, "--frames wants a whole number from 1 to 2147483647"},
      {{"--frames", "4294967297"}, "--frames wants a whole number from 1 to 2147483647"},
      {{"--frames", "99999999999999999999999"}, "--frames wants a whole number from 1 to 2147483647"},
      {{"--seed", "18446744073709551616"}, "--seed wants a whole number"},
      {{"--size", "4294967360x100"}, "--size wants WIDTHxHEIGHT"},
      {{"--level", "4294967297"}, "--level wants a level number from 1 to 1000"},
      {{"--size", "100"}, "--size wants WIDTHxHEIGHT"},
      {{"--size", "10x10"}, "--size wants WIDTHxHEIGHT"},
      {{"--screenshot", "shot.jpg"}, "--screenshot wants a file name ending in .png"},
      {{"--data-dir", ""}, "--data-dir needs a non-empty value"},
      {{"--seed", "-1"}, "--seed wants a whole number"},
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
      {{"--level"}, "--level needs a value"},
      {{"--level", "0"}, "--level wants a level number from 1 to 1000"},
      {{"--level", "1001"}, "--level wants a level number from 1 to 1000"},
      {{"--level", "12x"}, "--level wants a level number from 1 to 1000"},
      {{"--mode", "Classic"}, "--mode wants classic or dark"},
      {{"--mode", "1"}, "--mode wants classic or dark"},
      {{"--time-maze", "31"}, "--time-maze wants a maze number from 0 to 30"},
      {{"--time-maze", "-1"}, "--time-maze wants a maze number from 0 to 30"},
      {{"--ads", "on"}, "--ads wants off, local, instant or offline"},
      {{"--ads"}, "--ads needs a value"},
      {{"--services", "on"}, "--services wants off, local, fail, http://HOST:PORT or https://HOST:PORT"},
      {{"--account", "create", "--player", "Ann"}, "--account and --password-file go with --services http://HOST:PORT"},
      {{"--cloud", "sync"}, "--cloud wants save or load"},
      {{"--cloud-dir", ""}, "--cloud-dir needs a non-empty value"},
      {{"--player", "Ann"}, "--player names who --cloud save|load signs in as"},
      {{"--cloud", "save", "--services", "off"}, "--cloud needs game services"},
  };
  // A failure is labelled with args[0], so a row needs at least one argument.
  for (const auto& [args, expected] : cases) {
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << args[0];
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}
TEST(Options, FrameCountsUpToTheLargestInt) {
  std::string error;
  // The accepted side of the limit: one more, 2147483648, is refused in the table above.
  auto o = Parse({"--frames", "2147483647"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->frames, 2147483647);
}

// A bad value is quoted cut to a readable length and on one line, however long it is.
TEST(Options, ErrorLinesQuoteBadValuesShort) {
  // Digits only, so it is refused for its size and not for a stray letter.
  const std::string huge(100000, '7');
  // Starts with a valid mode word, so a parser that stopped at the line break would take it as
  // dark. The breaks also show whether the quoted value is kept to one line.
  const std::string lines = "dark\nmode\n" + std::string(5000, 'x');
  const std::vector<std::vector<std::string>> cases = {
      {"--frames", huge}, {"--mode", lines}, {"--screenshot", huge + ".jpg"}, {huge}, {"--size", lines}};
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(Parse(args, error));
    // The limit covers the whole message, flag name and advice included. The printed part is cut
    // too, so that a failure does not flood the log with the long value.
    EXPECT_LT(error.size(), 200u) << error.substr(0, 300);
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_NE(error.find(" bytes)"), std::string::npos) << error;  // says how long the value was
  }
}

// A flag that does not apply to the scene opened is refused, like a wrong value.
TEST(Options, FlagsOfAnotherSceneAreRefused) {
  // The scene stands after the flag in some rows and before it in others, so the check cannot
  // depend on their order. The row with classic and maze 0 shows that a flag counts as given even
  // when its value is the lowest one.
  const std::vector<std::pair<std::vector<std::string>, std::string>> refused = {
      {{"--mode", "dark", "--scene", "TimeScene"}, "--mode applies only to GameScene, not to --scene \"TimeScene\""},
      {{"--scene", "Gallery", "--level", "3"}, "--level applies only to GameScene, not to --scene \"Gallery\""},
      {{"--time-maze", "4", "--scene", "GameScene"},
       "--time-maze applies only to TimeScene, not to --scene \"GameScene\""},
      {{"--level", "3", "--time-maze", "4"}, "--level is for GameScene and --time-maze for TimeScene"},
      {{"--mode", "classic", "--time-maze", "0", "--scene", "TimeScene"}, "--mode is for GameScene"},
      {{"--bot", "--scene", "Demo"}, "--bot plays GameScene and TimeScene only, not --scene \"Demo\""},
  };
  for (const auto& [args, expected] : refused) {
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << expected;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // The accepted counterparts: a level flag without any --scene, flags beside their own scene, and
  // the bot in GameScene.
  const std::vector<std::vector<std::string>> taken = {{"--mode", "dark", "--scene", "GameScene"},
                                                       {"--level", "9"},
                                                       {"--time-maze", "2", "--scene", "TimeScene"},
                                                       {"--bot", "--level", "5"},
                                                       {"--scene", "Gallery"},
                                                       {"--bot", "--scene", "GameScene"}};
  for (const auto& args : taken) {
    std::string error;
    EXPECT_TRUE(Parse(args, error)) << error;
  }
}

TEST(Options, PlayingSceneFlags) {
  // The numbers also fix what "not given" looks like. Mode and timeMaze use -1, since 0 is a real
  // choice for both (classic, and the first maze number), while level can use 0 because levels
  // start at 1.
  const struct {
    std::vector<std::string> args;
    int level, mode, timeMaze;
    AdsMode ads;
  } cases[] = {
      {{}, 0, -1, -1, AdsMode::Default},
      {{"--level", "12", "--mode", "classic"}, 12, 0, -1, AdsMode::Default},
      {{"--level", "1000", "--mode", "dark"}, 1000, 1, -1, AdsMode::Default},
      {{"--level", "1"}, 1, -1, -1, AdsMode::Default},
      {{"--time-maze", "0"}, 0, -1, 0, AdsMode::Default},
      {{"--time-maze", "30", "--ads", "off"}, 0, -1, 30, AdsMode::Off},
      {{"--ads", "local"}, 0, -1, -1, AdsMode::Local},
      {{"--ads", "instant", "--ads", "off"}, 0, -1, -1, AdsMode::Off},  // the last one counts
      {{"--ads", "offline"}, 0, -1, -1, AdsMode::Offline},
  };
  for (const auto& c : cases) {
    std::string error;
    auto o = Parse(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->level, c.level);
    EXPECT_EQ(o->mode, c.mode);
    EXPECT_EQ(o->timeMaze, c.timeMaze);
    EXPECT_EQ(o->ads, c.ads);
  }
  // Default is a value of its own, kept when no --ads is given, yet its name reads as local.
  EXPECT_STREQ(AdsModeName(AdsMode::Default), "local");
  std::string error;
  auto bot = Parse({"--bot", "--scene", "TimeScene"}, error);
  ASSERT_TRUE(bot) << error;
  EXPECT_TRUE(bot->bot);
  // The bot flag is a plain switch, so a value attached with an equals sign is refused.
  EXPECT_FALSE(Parse({"--bot=1"}, error));
  EXPECT_STREQ(AdsModeName(AdsMode::Instant), "instant");
}

TEST(Options, ServicesAndCloudFlags) {
  std::string error;
  auto plain = Parse({}, error);
  ASSERT_TRUE(plain) << error;
  EXPECT_EQ(plain->services, ServicesMode::Local);
  EXPECT_EQ(plain->cloud, CloudAction::None);
  // The player name is accepted here because --cloud comes with it; alone it is refused in the
  // table of wrong flags.
  auto o = Parse({"--data-dir", "/tmp/p", "--cloud-dir", "/tmp/c", "--player", "Ann", "--cloud", "load"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->cloudDir, "/tmp/c");
  EXPECT_EQ(o->player, "Ann");
  EXPECT_EQ(o->cloud, CloudAction::Load);
  // Goes both ways: the word must parse to the mode, and the mode's name must be that same word.
  for (auto [word, mode] :
       {std::pair{"off", ServicesMode::Off}, {"fail", ServicesMode::Fail}, {"local", ServicesMode::Local}}) {
    auto s = Parse({"--services", word}, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->services, mode);
    EXPECT_STREQ(ServicesModeName(mode), word);
  }
}
// --help asks for the usage once the flags before it are right; every flag the usage
// names is one the parser takes.
TEST(Options, HelpAndTheUsageText) {
  using Ask = CommandLine::Ask;
  // Arguments are judged from left to right and --help ends the reading. A bad --frames 0 after it
  // goes unnoticed, while the same pair before it makes the line Wrong.
  const std::pair<std::vector<std::string>, Ask> asks[] = {
      {{"--help"}, Ask::Help},
      {{"-h"}, Ask::Help},
      {{"--headless", "--help", "--frames", "0"}, Ask::Help},
      {{"--frames", "0", "--help"}, Ask::Wrong},
      {{"--help=1"}, Ask::Wrong},
  };
  for (const auto& [args, ask] : asks) EXPECT_EQ(Read(args).ask, ask) << args[0] << " " << args.size();

  const std::string usage = UsageText();
  int named = 0;
  // The next search starts past the two hyphens just found, so one flag is not met twice.
  for (size_t at = usage.find("--"); at != std::string::npos; at = usage.find("--", at + 2)) {
    // The name runs over letters, digits and hyphens, so "--data-dir DIR" would give "--data-dir".
    size_t end = at + 2;
    while (end < usage.size() && (std::isalnum(static_cast<unsigned char>(usage[end])) || usage[end] == '-')) ++end;
    const std::string flag = usage.substr(at, end - at);
    std::string error;
    // The result is ignored on purpose: a flag given without its value still fails, but with
    // another message than "unknown option", which is enough to show that the parser knows it.
    Parse({flag}, error);
    EXPECT_EQ(error.find("unknown option"), std::string::npos) << error;
    ++named;
  }
  // Keeps the loop from passing on a usage text with few or no flags in it. Repeated mentions
  // count too.
  EXPECT_GT(named, 20);
}
}  // namespace
