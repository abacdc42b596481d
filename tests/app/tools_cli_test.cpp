// The maze tools on names and folders they cannot use: one line, a non-zero exit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/program.h"

namespace {

namespace fs = std::filesystem;

const std::string kMap = std::string(MAZE_DATA_DIR) + "/MazeData/Maze_1.txt";

TEST(ToolsCli, NamesAndFoldersTheToolsCannotUseAreRefused) {
  const struct {
    const char* what;
    std::vector<std::string> files;  // copies of a good map, by these names, in the folder
    std::vector<std::string> args;   // "DIR" is the folder
    int status;
    const char* err;  // the one line on stderr ("" for none)
    const char* out;
  } cases[] = {
      {"a letter for the level", {"Maze_x.txt"}, {"curve", "DIR"}, 1, "\"Maze_x.txt\" is not a stage map name", ""},
      {"a level past any int", {"Maze_99999999999.txt"}, {"curve", "DIR"}, 1, "\"Maze_99999999999.txt\" is not", ""},
      {"a negative level", {"Maze_-5.txt"}, {"curve", "DIR"}, 1, "\"Maze_-5.txt\" is not a stage map name", ""},
      {"level 0 and 1001", {"Maze_0.txt", "Maze_1001.txt"}, {"curve", "DIR"}, 1, "nor are 1 more", ""},
      {"leading zeros", {"Maze_012.txt"}, {"curve", "DIR"}, 1, "\"Maze_012.txt\" is not", ""},
      {"good names, and others the curve leaves out",
       {"Maze_1.txt", "Maze_1000.txt", "MazeTimeMode_3.txt", "notes.txt"},
       {"curve", "DIR"},
       0,
       "",
       "951-1000"},
      {"validate: a folder that does not exist", {}, {"validate", "DIR/none"}, 1, "/none\" is not a folder", ""},
      {"curve: a folder that does not exist", {}, {"curve", "DIR/none"}, 1, "/none\" is not a folder", ""},
      {"validate: a file for a folder", {"Maze_1.txt"}, {"validate", "DIR/Maze_1.txt"}, 1, "is not a folder", ""},
      {"validate: good maps", {"Maze_1.txt", "Maze_x.txt"}, {"validate", "DIR"}, 0, "", "2 maps checked"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir, scratch;
    for (const auto& f : c.files) fs::copy_file(kMap, dir / f);
    std::vector<std::string> args;
    for (std::string a : c.args) {
      if (a.rfind("DIR", 0) == 0) a = dir.path() + a.substr(3);
      args.push_back(a);
    }
    const ProgramRun r = RunProgram(MAZE_TOOLS_BIN, args, scratch);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (*c.err == '\0') {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(LineCount(r.err), 1) << r.err;
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "") << "nothing counted once refused";
    }
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  }
}

#ifdef MAZE_EDITOR_BIN
// The editor's scripted Create makes the size asked for, odd and even; a size it does not make is refused in one line
// naming the sizes it does.
TEST(EditorCli, CreateMakesTheSizeAskedOrSaysWhichSizesItMakes) {
  const struct {
    const char* size;
    int status;
    const char* err;  // in the one line on stderr; "" when the map is made
    const char* frames = "600";
  } cases[] = {
      {"7x3", 0, ""},
      {"12x9", 0, ""},
      {"6x8", 2, "--create 6x8: a maze is 7, 8, 10, 12, 14, 16, 18, 20, 21, 22, 23, 24, 25, 26, 27 or 30 wide, not 6"},
      {"9x10", 2, "or 30 wide, not 9"},
      {"31x10", 2, "or 30 wide, not 31"},
      {"10x2", 2, "--create 10x2: a maze is 3 to 60 tall, not 2"},
      {"10x61", 2, "a maze is 3 to 60 tall, not 61"},
      {"10x8x", 2, "--create wants WIDTHxHEIGHT, got \"10x8x\""},
      // The run ends before the piece has walked the path: not saved, and said so.
      {"12x9", 1, "--save \"5\": the map was not saved within 5 frames", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    TempDir dir, scratch;
    // A fixed seed: the new maze, and so how long its path takes to walk, repeats.
    const ProgramRun r = RunProgram(MAZE_EDITOR_BIN,
                                    {"--headless", "--data-dir", dir.path(), "--create", c.size, "--goal", "2",
                                     "--save", "5", "--frames", c.frames, "--seed", "7"},
                                    scratch);
    EXPECT_EQ(r.status, c.status) << r.err;
    const std::string map = FileText(dir / "Resources/MazeData/Maze_5.txt");
    if (c.status == 0) {
      // The size section comes first: "X_Y".
      std::string size = c.size;
      size[size.find('x')] = '_';
      EXPECT_EQ(map.substr(0, size.size() + 1), size + "\xEF") << map.substr(0, 20);
    } else {
      if (c.status == 2) EXPECT_EQ(LineCount(r.err), 1) << r.err;  // refused before the editor starts
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
      EXPECT_EQ(map, "") << "nothing made once refused";
    }
  }
}
#endif

}  // namespace
