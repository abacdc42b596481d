/*
 * Checks the text form of a maze map from the single number up to the whole file. Numbers come
 * first: how floats are written, what the readers accept, and that neither follows the device's
 * locale. Maps are then written, read back and compared, mostly built with Grid from the board
 * fixture, and damaged on purpose to pin the exact wording of each fault. Several tests run two
 * roads over one input, such as the short reader against the general one, and demand equal
 * results. The last test does this for the game's own map files, so it needs the resource root to
 * point at them.
 */
#include "level/map_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>

#include "platform/compat.h"
#include "platform/files.h"
#include "platform/random.h"
#include "testing/board_fixture.h"

namespace {

using MapText::FormatFloat;
using MapText::MazeMap;
using MapText::ParseFloat;
using MapText::ParseInt;

// Held as strings so that the tests can build texts with +, starting from either separator.
const std::string S = std::string(MapText::kSectionSep);
const std::string R = std::string(MapText::kRecordSep);

// Seven significant digits decide the form. 9999999 still fits and stays plain, while 12345678 has
// eight digits and turns into 1.234568E+07. 1000000.5 is a float of its own but loses its half at
// the seventh digit. On the small side 0.00001 is still plain and 0.000001 is the first to take an
// exponent. Negative zero is written without its sign.
TEST(MapNumber, FloatsAreWrittenWithSevenDigitsAndNoTrailingZeros) {
  const std::pair<float, const char*> cases[] = {
      {2.5f, "2.5"},
      {-3.0f, "-3"},
      {0.5f, "0.5"},
      {-0.5f, "-0.5"},
      {0.0f, "0"},
      {-0.0f, "0"},
      {100.0f, "100"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.3333333"},
      {-14.5f, "-14.5"},
      {1234567.0f, "1234567"},
      {9999999.0f, "9999999"},
      {12345678.0f, "1.234568E+07"},
      {0.00001f, "0.00001"},
      {0.000001f, "1E-06"},
      {0.0001234567f, "0.0001234567"},
      {0.01f, "0.01"},
      {123.456789f, "123.4568"},
      // Whole and half numbers near the end of their short road, on both sides of it.
      {999999.5f, "999999.5"},
      {-999999.5f, "-999999.5"},
      {1000000.0f, "1000000"},
      {1000000.5f, "1000000"},
      {-1e7f, "-1E+07"},
      {0.25f, "0.25"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatFloat(value), text) << value;
}

// Space, tabs and line breaks around a number are dropped, so the last number of a file may carry
// the file's line break. Space inside a number is not: "2 5" is refused.
TEST(MapNumber, ReadingIgnoresSurroundingSpaceAndAcceptsNothingElse) {
  const std::pair<const char*, float> good[] = {
      {"2.5", 2.5f},    {"-3", -3.0f},        {"0.5", 0.5f},
      {" -0.5", -0.5f}, {"4.5\n", 4.5f},      {"4.5\r\n", 4.5f},
      {"\t7 ", 7.0f},   {"1E-06", 0.000001f}, {"1.234568E+07", 12345680.0f},
  };
  for (const auto& [text, value] : good) {
    // A start value that no case expects, so a read that returns true without storing anything
    // still fails.
    float f = -99;
    EXPECT_TRUE(ParseFloat(text, f)) << text;
    EXPECT_EQ(f, value) << text;
  }
  // Besides broken spellings the list holds forms that some number readers take: a leading plus,
  // hexadecimal, nan and inf. "1e50" is well formed but beyond the range of a float.
  for (const char* bad : {"", " ", "1,5", "+2", "2.5x", "abc", "--1", "nan", "inf", "1e50", "0x10", "2 5"}) {
    float f = 42;
    EXPECT_FALSE(ParseFloat(bad, f)) << bad;
    EXPECT_EQ(f, 42) << "a failed read leaves the value alone: " << bad;
  }

  int i = 0;
  EXPECT_TRUE(ParseInt(" 30\n", i));
  EXPECT_EQ(i, 30);
  EXPECT_TRUE(ParseInt("-3", i));
  EXPECT_EQ(i, -3);
  // Whole numbers take no point and no exponent even when the value is whole, and 99999999999 does
  // not fit a 32-bit int.
  for (const char* bad : {"", "7.0", "1e3", "+7", "99999999999", "7_"}) EXPECT_FALSE(ParseInt(bad, i)) << bad;
}

// Halves from -60 to 60 are exact in binary and need few digits, so writing and reading must give
// back the very same float. Cell centres such as -2.5 are numbers of this kind.
TEST(MapNumber, WrittenCoordinatesReadBackExactly) {
  for (int k = -120; k <= 120; ++k) {
    const float v = static_cast<float>(k) * 0.5f;
    float back = 1e9f;
    ASSERT_TRUE(ParseFloat(FormatFloat(v), back));
    EXPECT_EQ(back, v);
  }
  // Any float reads back within the seven written digits.
  for (float v : {3.14159265f, -271.828182f, 0.0123456789f, 98765.4321f}) {
    float back = 0;
    ASSERT_TRUE(ParseFloat(FormatFloat(v), back));
    // Rounding to seven digits shifts a value by at most 5e-7 of its size, within the 1e-6
    // allowed. 3.14159265 is written 3.141593, about 3.5e-7 off, against a margin of about 3.1e-6.
    EXPECT_NEAR(back, v, std::fabs(v) * 1e-6f);
  }
}

// A device set to a language with a decimal comma writes and reads the same text.
TEST(MapNumber, TheFormDoesNotFollowTheLocale) {
  // Copied into a string because a later setlocale call may overwrite the text its returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  const char* chosen = nullptr;
  // setlocale returns null and changes nothing for a locale that is not installed, so the first
  // name that succeeds is the one in force.
  for (const char* n : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_NUMERIC, n) != nullptr) {
      chosen = n;
      break;
    }
  // Skipping here needs no clean-up, as no call has changed the locale yet.
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  char probe[16];
  // snprintf does follow the locale. Its "2,5" shows that the decimal comma was in force while the
  // map functions ran; without that the test would pass for no reason.
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);

  // Results are gathered in locals and judged only after the locale is restored, so the checks and
  // their messages run under the usual one.
  float f = 0;
  const bool readPoint = ParseFloat("2.5", f);
  const float readValue = f;
  const bool readComma = ParseFloat("2,5", f);
  const std::string written = FormatFloat(-0.5f) + " " + FormatFloat(2.5f) + " " + FormatFloat(1.0f / 3.0f);
  MazeMap m;
  const auto fault = MapText::Parse(Grid(7, 3).Route({0, 1}).Text({0, 1}), m);
  std::setlocale(LC_NUMERIC, previous.c_str());

  EXPECT_STREQ(probe, "2,5") << "the locale " << chosen << " should write a decimal comma";
  EXPECT_TRUE(readPoint);
  EXPECT_EQ(readValue, 2.5f);
  EXPECT_FALSE(readComma);
  EXPECT_EQ(written, "-0.5 2.5 0.3333333");
  EXPECT_FALSE(fault.has_value());
  EXPECT_EQ(m.cells[0].x, -2.5f);
  // Hint points are offsets from the hint's origin. Cell 1 lies one unit right of the start cell
  // 0, so its point has x 1, not its place on the board.
  EXPECT_EQ(m.hint[1].x, 1.0f);
}

TEST(MapTextWriter, WritesTheFieldsInOrderWithFullWidthSeparators) {
  // Two cells forming one corridor from cell 0 to cell 1.
  MazeMap m;
  m.xSize = 2;
  m.ySize = 1;
  // Walls stand in the order up, right, down, left, 1 for closed. The shared side is open in both
  // records: left of cell 1 and right of cell 0. Cell 1 is put first to show that records keep the
  // order of the list and are not sorted by id.
  m.cells = {{1, {1, 1, 1, 0}, 0.5f, 0.5f}, {0, {1, 0, 1, 1}, -0.5f, 0.5f}};
  m.hint = {{0, 0}, {1, 0}};
  m.hintOrigin = {-0.5f, 0.5f};
  // A record separator follows every cell and every hint point, the last one too, while the
  // section separator stands only between sections. That is why R and S meet after the second cell
  // and after the second hint point.
  const std::string expected = "2_1" + S + "1_1_1_1_0_0.5_0.5" + R + "0_1_0_1_1_-0.5_0.5" + R + S + "0_0" + R + "1_0" +
                               R + S + "-0.5_0.5";
  EXPECT_EQ(MapText::Write(m), expected);
  // The separators are three bytes each in UTF-8.
  EXPECT_EQ(S, "\xEF\xBC\x84");
  // Spelled as bytes, so the check does not hang on the encoding of this source file.
  EXPECT_EQ(R, "\xEF\xBC\x85");
}

// The writer's form is found without writing the map: any other spelling of the same
// numbers, flags or fields is told apart.
TEST(MapTextWriter, TellsTheWritersFormWithoutWriting) {
  Grid g(7, 3);
  g.Route({0, 1, 2, 9, 16});
  const MazeMap m = g.Map({0, 1, 2, 9, 16});
  const std::string text = MapText::Write(m);
  EXPECT_TRUE(MapText::IsWritersForm(text, m));
  // Changes the first match only. A text that is not found would make replace throw, so each
  // pattern must occur in the written map.
  auto with = [&](std::string_view from, std::string_view to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // All of these still read as maps, which the loop asserts. Some keep the value and change the
  // spelling, as "07" for 7. Others change the value as well: a wall written "01" is not the exact
  // text "1", so it reads as open and would be written back as "0".
  const std::string others[] = {
      text + "0",
      text + "\n",
      text.substr(0, text.size() - 1),
      text + S,
      with("7_3", "07_3"),
      with("_-2.5_", "_-2.50_"),
      with("_-2.5_", "_-2.5e0_"),
      with("_0.5", "_.5"),
      with("_1_", "_01_"),
      with(S + "0_0" + R, S + "0_-0" + R),
  };
  for (const std::string& t : others) {
    MazeMap read;
    ASSERT_FALSE(MapText::Parse(t, read).has_value()) << t.substr(0, 40);
    // Each text is held against the map read from it, not against m, so only the spelling can tell
    // them apart.
    EXPECT_FALSE(MapText::IsWritersForm(t, read)) << t.substr(0, 40);
  }
}

TEST(MapTextReader, ReadsWhatTheWriterWrote) {
  Grid g(7, 3);
  g.Route({0, 1, 2, 9, 16, 17, 18});
  const MazeMap written = g.Map({0, 1, 2, 9, 16, 17, 18});
  MazeMap read;
  ASSERT_FALSE(MapText::Parse(MapText::Write(written), read).has_value());
  EXPECT_EQ(read.xSize, 7);
  EXPECT_EQ(read.ySize, 3);
  // Must stop the test on a mismatch, since the loop below indexes both lists by the same number.
  ASSERT_EQ(read.cells.size(), 21u);
  for (size_t i = 0; i < read.cells.size(); ++i) {
    EXPECT_EQ(read.cells[i].id, written.cells[i].id);
    EXPECT_EQ(read.cells[i].wall, written.cells[i].wall);
    // Exact equality is right here because the layout's coordinates are halves, which the text
    // carries without loss.
    EXPECT_EQ(read.cells[i].x, written.cells[i].x);
    EXPECT_EQ(read.cells[i].z, written.cells[i].z);
  }
  ASSERT_EQ(read.hint.size(), 7u);
  EXPECT_EQ(read.hint.back(), written.hint.back());
  EXPECT_EQ(read.hintOrigin, written.hintOrigin);
}

TEST(MapTextReader, AcceptsAByteOrderMarkALineBreakAndExtraFields) {
  const std::string base = Grid(7, 3).Route({0, 1}).Text({0, 1});
  MazeMap plain;
  ASSERT_FALSE(MapText::Parse(base, plain).has_value());
  for (const std::string& text : {std::string(MapText::kByteOrderMark) + base, base + "\n", base + "\r\n",
                                  std::string(MapText::kByteOrderMark) + base + "\r\n"}) {
    MazeMap m;
    EXPECT_FALSE(MapText::Parse(text, m).has_value());
    EXPECT_EQ(m.hintOrigin, plain.hintOrigin);
  }
  // Fields beyond the size's second, the origin's second and a fifth section are ignored.
  std::string extra = base;
  // The first three characters are the size section "7_3", which gains a third field.
  extra.replace(0, 3, "7_3_99");
  // The text ends in the origin, so "_5" becomes its third field, and the separator after it opens
  // a fifth section.
  extra += "_5" + S + "whatever";
  MazeMap m;
  EXPECT_FALSE(MapText::Parse(extra, m).has_value());
  EXPECT_EQ(m.ySize, 3);
  EXPECT_EQ(m.hintOrigin, plain.hintOrigin);
}

// Flags are compared as text and not read as numbers. " 1", "2" and "true" therefore count as open
// and raise no fault, and the space is not trimmed as it would be around a number.
TEST(MapTextReader, OnlyTheExactTextOneIsAWall) {
  MapText::CellRecord c;
  ASSERT_TRUE(MapText::ParseCell("4_1_0_1_0_-0.5_0.5", c));
  EXPECT_EQ(c.wall, (std::array<int, 4>{1, 0, 1, 0}));
  EXPECT_EQ(c.x, -0.5f);
  ASSERT_TRUE(MapText::ParseCell("4_ 1_2_true_1_0_0", c));
  EXPECT_EQ(c.wall, (std::array<int, 4>{0, 0, 0, 1}));
}

// The short road for plain decimals (every number of a map) gives the float the
// general reader gives, and a cell record in its plain form reads as its fields read
// one by one; records in other forms fall to the general reader and still agree.
TEST(MapTextReader, ThePlainFormsReadAsTheGeneralReaderReadsThem) {
  // A fixed seed keeps the 3000 random texts the same on each run, so a failure can be repeated.
  Random::InitState(11);
  std::vector<std::string> texts = {"0",         "-0",      "0.5",      "-0.5",     "7",         "12.25",  "0.1",
                                    "0.3333333", "9999999", "-9999999", "1234.567", "0.0000001", "000012", "10000000",
                                    "12345678",  "1.",      ".5",       "-",        "-.5",       "1.2.3",  "5e1"};
  for (int k = 0; k < 3000; ++k) {
    std::string t = Random::Range(0, 2) == 0 ? "-" : "";
    // The lengths of the whole part and the fraction are drawn apart, and leading zeros are kept.
    // The texts thus fall on both sides of the limits of the short road.
    const int whole = Random::Range(1, 8), frac = Random::Range(0, 5);
    for (int d = 0; d < whole; ++d) t += static_cast<char>('0' + Random::Range(0, 10));
    if (frac > 0) t += '.';
    for (int d = 0; d < frac; ++d) t += static_cast<char>('0' + Random::Range(0, 10));
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    float general = 42;
    const auto r = Compat::FromChars(t.data(), t.data() + t.size(), general);
    // The general reader stops at the first character it cannot use and still reports success:
    // "1.2.3" stops after "1.2". Only a read that reaches the end of the text counts.
    const bool generalOk = r.ec == std::errc() && r.ptr == t.data() + t.size();
    float v = 42;
    ASSERT_EQ(ParseFloat(t, v), generalOk) << t;
    if (generalOk) {
      EXPECT_EQ(v, general) << t;
      // 0 and -0 compare equal, so the sign has to be checked apart for texts such as "-0".
      EXPECT_EQ(std::signbit(v), std::signbit(general)) << t;
    }
  }
  for (const char* record :
       {"4_1_0_1_0_-0.5_0.5", "1259_0_1_1_0_14.5_-20.5", "0_1_1_1_1_0_0", "4_x_0_1_1_3_2", "4_11_0_1_0_1_2",
        "4__0_1_0_1_2", "4___0_1_0_1_2", "4_1_0_1_0_ 1_2", "4_1_0_1_0_1_2_9", "-4_1_0_1_0_1_2", "04_1_0_1_0_1_2",
        "4_1_0_1_0_1e1_2", "4_1_0_1_0_1.50_2", "4_1_0_1_0_1_", "4_1_0_1_0_1", "4_1_0_1", "4_1_0_1_0__2"}) {
    const auto f = MapText::Split(record, "_");
    MapText::CellRecord want;
    // The expected result is built field by field: the id, four walls, then x and z, seven in all.
    // The walls are left out of this condition because no wall text can make a record fail.
    bool wantOk = f.size() >= 7 && ParseInt(f[0], want.id) && ParseFloat(f[5], want.x) && ParseFloat(f[6], want.z);
    if (wantOk && f.size() > 7) wantOk = ParseFloat(f[6], want.z);  // a field past z is ignored
    for (int s = 0; wantOk && s < 4; ++s) want.wall[s] = f[s + 1] == "1" ? 1 : 0;
    MapText::CellRecord got;
    ASSERT_EQ(MapText::ParseCell(record, got), wantOk) << record;
    // For a refused record only the refusal is compared, not what is left in its fields.
    if (!wantOk) continue;
    EXPECT_EQ(got.id, want.id) << record;
    EXPECT_EQ(got.wall, want.wall) << record;
    EXPECT_EQ(got.x, want.x) << record;
    EXPECT_EQ(got.z, want.z) << record;
  }
}

// Every kind of map text that cannot become a board, with the fault it reports.
TEST(MapTextReader, ReportsTheFirstFaultWithSectionRecordAndField) {
  const Grid good = [] {
    Grid g(7, 3);
    g.Route({0, 1, 2});
    return g;
  }();
  const std::string ok = good.Text({0, 1, 2});
  // The map's parts, to be recombined with one part damaged.
  const auto parts = MapText::Split(ok, MapText::kSectionSep);
  // Faults number the sections from 0 in this order: size, cells, hint points, origin.
  const std::string size(parts[0]), cells(parts[1]), tips(parts[2]), origin(parts[3]);
  auto join = [](const std::string& a, const std::string& b, const std::string& c, const std::string& d) {
    return a + S + b + S + c + S + d;
  };
  // The index counts from 0 but faults count records from 1, so index 3 is reported as "record 4".
  // Every record gets its separator back, since one without it is not read.
  auto cellsWith = [&](int index, const std::string& record) {
    auto recs = MapText::Records(cells);
    std::string out;
    for (size_t i = 0; i < recs.size(); ++i) out += (static_cast<int>(i) == index ? record : std::string(recs[i])) + R;
    return out;
  };
  auto cellsWithout = [&](int index) {
    auto recs = MapText::Records(cells);
    std::string out;
    for (size_t i = 0; i < recs.size(); ++i)
      if (static_cast<int>(i) != index) out += std::string(recs[i]) + R;
    return out;
  };

  struct Case {
    const char* what;
    std::string text;
    std::string fault;
  };
  // Some texts hold more than one fault, and the expected one shows the order of the checks. With
  // "7_2" the ids from 14 up would be off the board too, yet the row count is reported. An empty
  // text counts as one section, so section 1 is the first one missing. An unterminated last record
  // is dropped, which leaves cell 20 without a record. 7 by 300000000 is 2100000000 cells, which
  // still fits an int; the answer is simply the first id not given, 21.
  const Case cases[] = {
      {"empty text", "", "section 1: missing (the text has 1 of the 4 sections)"},
      {"three sections", size + S + cells + S + tips, "section 3: missing (the text has 3 of the 4 sections)"},
      {"no height", join("7", cells, tips, origin), "section 0, field Y: missing"},
      {"width not a number", join("seven_3", cells, tips, origin), "section 0, field X: \"seven\" is not a number"},
      {"height not a number", join("7_3.0", cells, tips, origin), "section 0, field Y: \"3.0\" is not a number"},
      {"width without camera row", join("9_3", cells, tips, origin),
       "section 0, field X: no camera setting for a board width of 9"},
      {"two rows", join("7_2", cells, tips, origin), "section 0, field Y: 2 rows; a board needs at least 3"},
      {"origin without z", join(size, cells, tips, "0.5"), "section 3, field z: missing"},
      {"origin with a comma", join(size, cells, tips, "0,5_1"), "section 3, field x: \"0,5\" is not a number"},
      {"hint point not a number", join(size, cells, "0_0" + R + "1_x" + R, origin),
       "section 2, record 2, field z: \"x\" is not a number"},
      {"no hint points", join(size, cells, "", origin),
       "section 2: no hint points, so the map has no start or goal cell"},
      {"unterminated only hint point", join(size, cells, "0_0", origin),
       "section 2: no hint points, so the map has no start or goal cell"},
      {"cell record short of z", join(size, cellsWith(3, "3_1_1_1_1_-0.5"), tips, origin),
       "section 1, record 4, field z: missing"},
      {"cell record short of walls", join(size, cellsWith(0, "0_1_1"), tips, origin),
       "section 1, record 1, field d: missing"},
      {"cell x not a number", join(size, cellsWith(5, "5_1_1_1_1_2..5_-0.5"), tips, origin),
       "section 1, record 6, field x: \"2..5\" is not a number"},
      {"cell id not a number", join(size, cellsWith(2, "two_1_1_1_1_0_0"), tips, origin),
       "section 1, record 3, field id: \"two\" is not a number"},
      {"id beyond the board", join(size, cellsWith(20, "21_1_1_1_1_3.5_0.5"), tips, origin),
       "section 1, record 21, field id: 21 is outside the board (0 to 20)"},
      {"negative id", join(size, cellsWith(20, "-1_1_1_1_1_3.5_0.5"), tips, origin),
       "section 1, record 21, field id: -1 is outside the board (0 to 20)"},
      {"id given twice", join(size, cellsWith(20, "4_1_1_1_1_3.5_0.5"), tips, origin),
       "section 1, record 21, field id: cell 4 is given twice (first in record 5)"},
      {"id missing", join(size, cellsWithout(7), tips, origin), "section 1, field id: cell 7 has no record"},
      {"last record unterminated", join(size, cells.substr(0, cells.size() - R.size()), tips, origin),
       "section 1, field id: cell 20 has no record"},
      {"huge height with few records", join("7_300000000", cells, tips, origin),
       "section 1, field id: cell 21 has no record"},
      {"ascii dollar instead of full width", size + "$" + cells + "$" + tips + "$" + origin,
       "section 1: missing (the text has 1 of the 4 sections)"},
  };
  for (const Case& c : cases) {
    MazeMap m;
    const auto fault = MapText::Parse(c.text, m);
    // Has to end the test when there is no fault, because the next line reads through it.
    ASSERT_TRUE(fault.has_value()) << c.what;
    EXPECT_EQ(fault->ToString(), c.fault) << c.what;
  }
}

// The browser build reads and writes map numbers with our own text forms (its C++
// library has none for floating point): every shipped map must read to the same bits
// and write back to the same bytes with them as with the library's.
TEST(MapNumber, EveryShippedMapReadsAndWritesTheSameWithOurOwnNumberText) {
  const std::string dir = Files::Combine(Resources::root(), "MazeData");
  const std::vector<std::string> names = Files::ListDirectory(dir);
  // Without a lower bound an empty or wrong folder would pass, as the loop would have nothing to
  // check.
  ASSERT_GE(names.size(), 1031u) << dir;
  auto readWrite = [](const std::string& text, bool own, MazeMap& m) {
    // A switch shared by the whole program. It is put back to the build's own setting before the
    // lambda returns, so a failed assertion in the loop cannot leave it changed for later tests.
    Compat::OwnFloatChars() = own;
    const auto fault = MapText::Parse(text, m);
    // A fault is returned as text, so a map that fails to read shows its reason in the comparison
    // with the file.
    std::string out = fault ? "fault: " + fault->ToString() : MapText::Write(m);
    Compat::OwnFloatChars() = Compat::kOwnFloatChars;
    return out;
  };
  int checked = 0;
  for (const std::string& name : names) {
    const auto text = Files::ReadAll(Files::Combine(dir, name));
    ASSERT_TRUE(text.has_value()) << name;
    MazeMap lib, own;
    const std::string libText = readWrite(*text, false, lib);
    const std::string ownText = readWrite(*text, true, own);
    ASSERT_EQ(ownText, libText) << name;
    // Ties both roads to the file itself: the writer's text plus one line feed. Comparing the two
    // only with each other would miss an error they share.
    ASSERT_EQ(libText + "\n", *text) << name;
    ASSERT_EQ(own.cells.size(), lib.cells.size()) << name;
    for (size_t i = 0; i < lib.cells.size(); ++i) {
      // Compares bits, since == would let 0 and -0 pass as the same.
      ASSERT_EQ(Compat::BitCast<uint32_t>(own.cells[i].x), Compat::BitCast<uint32_t>(lib.cells[i].x)) << name;
      ASSERT_EQ(Compat::BitCast<uint32_t>(own.cells[i].z), Compat::BitCast<uint32_t>(lib.cells[i].z)) << name;
    }
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(names.size()));
}

}  // namespace
