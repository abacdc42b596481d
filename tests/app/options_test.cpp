#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/options.h"

namespace {
std::optional<AppOptions> Parse(std::vector<std::string> args, std::string& error) {
  args.insert(args.begin(), "mazegame");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  bool help = false;
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), error, help);
}

TEST(Options, GoodFlagsAreTaken) {
  std::string error;
  auto o = Parse({"--headless", "--frames", "30", "--data-dir", "/tmp/x", "--size", "720x1280", "--seed", "9",
                  "--screenshot", "out.png", "--scene", "GameScene"},
                 error);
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
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames wants a whole number above 0"},
      {{"--frames", "12abc"}, "--frames wants a whole number above 0"},
      {{"--frames", "-3"}, "--frames wants a whole number above 0"},
      {{"--size", "100"}, "--size wants WIDTHxHEIGHT"},
      {{"--size", "10x10"}, "--size wants WIDTHxHEIGHT"},
      {{"--screenshot", "shot.jpg"}, "--screenshot wants a file name ending in .png"},
      {{"--data-dir", ""}, "--data-dir needs a non-empty value"},
      {{"--seed", "-1"}, "--seed wants a whole number"},
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
  };
  for (const auto& [args, expected] : cases) {
    std::string error;
    EXPECT_FALSE(Parse(args, error)) << args[0];
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}
}  // namespace
