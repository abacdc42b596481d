// The leaderboards screen that both our game-services platforms draw, with names of every
// width up to the longest a player may choose, drawn in software at the layout test's
// screen shapes: each name stays on its row's one line, inside its column, smaller when it
// must be and cut with "…" only when even the smallest size is too wide. With
// MAZE_SHOT_DIR set, each frame is also written there as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/sdl/offscreen.h"
#include "platform/sdl/sdl_fonts.h"
#include "platform/ui/ui_builder.h"
#include "sdk/local/services_sheets.h"
#include "sdk/player_name.h"
#include "testing/headless_game.h"
#include "testing/text_fit.h"

namespace {

namespace Sheets = ServicesSheets;

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

struct Name {
  const char* what;
  std::string name;
  bool own = false;
};
// From short to the widest 24 code points the name rule lets a player choose.
const std::vector<Name> kNames = {
    {"short", "Ann"},
    {"ordinary", "Maria Lopez"},
    {"24 ordinary letters", "Alexandria Montgomery-Sm"},
    {"23 W", Times("W", 23)},
    {"24 W", Times("W", kMaxPlayerNameCodePoints)},
    {"24 Han", Times("\u6f22", kMaxPlayerNameCodePoints)},
    {"24 Hangul", Times("\ud55c", kMaxPlayerNameCodePoints)},
    {"24 W, the player's own", Times("W", kMaxPlayerNameCodePoints), true},
};

class SheetsFrames : public ::testing::Test, public HeadlessGame {
 protected:
  SheetsFrames() {
    GameObject* root = NewObject("Services");
    Sheets::MakeRoot(root);
    screens = Sheets::BuildScreens(root, root->GetComponent<RectTransform>(), [] {});
    // A full board with every name, and a short one under it.
    std::vector<Sheets::Board> boards(2);
    boards[0].title = "Time";
    for (size_t i = 0; i < kNames.size(); ++i)
      boards[0].rows.push_back({static_cast<int>(i + 1), kNames[i].name, "59:59", kNames[i].own});
    boards[1].title = "Max level";
    boards[1].rows = {{1, kNames[5].name, "1000", false}, {2, kNames.back().name, "999", true}};
    Sheets::FillLeaderboards(screens.leaderboardList, boards);
    screens.leaderboards->SetActive(true);
  }

 public:
  // Whether the pixel is ink (the dark text on the light sheet and rows).
  static bool Ink(RGBA8 p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b < 110; }
  static PixelRect PixelsOf(GameObject* o, Vec2 screen) {
    Vec2 w[4];
    UI::Rect(o)->GetWorldCorners(w);
    return {w[0].x, screen.y - w[2].y, w[2].x - w[0].x, w[2].y - w[0].y};  // top-left origin
  }
  static int InkIn(const OffscreenRenderer& off, PixelRect r) {
    int n = 0;
    for (int y = static_cast<int>(std::ceil(r.y)); y < static_cast<int>(r.y + r.h); ++y)
      for (int x = static_cast<int>(std::ceil(r.x)); x < static_cast<int>(r.x + r.w); ++x)
        if (x >= 0 && y >= 0 && x < off.width() && y < off.height()) n += Ink(off.Pixel(x, y));
    return n;
  }

 protected:
  Sheets::Screens screens;
};

TEST_F(SheetsFrames, EveryNameStaysOnItsRowsOneLineAndIsCutOnlyWhenItMustBe) {
  if (!FontLibrary::Get().available()) GTEST_SKIP() << "no font on this machine";
  const std::vector<TextFace> faces = TextFaces();
  // The layout test's upright shapes, 3:4, 9:16 and 9:21, and a desktop window.
  for (Vec2 screen : {Vec2{768, 1024}, Vec2{540, 960}, Vec2{540, 1260}, Vec2{1280, 720}}) {
    const std::string shape = std::to_string(static_cast<int>(screen.x)) + "x" +
                              std::to_string(static_cast<int>(screen.y));
    SCOPED_TRACE(shape);
    backend().SetScreenSize(screen);
    engine->RunFrames(2);
    OffscreenRenderer off(static_cast<int>(screen.x), static_cast<int>(screen.y));
    ASSERT_TRUE(off.ok()) << off.error();
    off.RenderFrame();
    if (const char* d = std::getenv("MAZE_SHOT_DIR")) {
      std::string why;
      EXPECT_TRUE(off.SavePNG(std::string(d) + "/leaderboard-names-" + shape + ".png", why)) << why;
    }
    for (const TextFace& face : faces) ExpectTextsFit(off.lastList(), shape, face);

    // Each name as the painter fits it, in every face a player's machine may draw it with.
    std::map<const void*, const TextItem*> drawn;
    for (const DrawCmd& c : off.lastList().cmds)
      if (c.kind == DrawCmd::Kind::Text) drawn[c.source] = &off.lastList().texts[static_cast<size_t>(c.text)];
    GameObject* list = screens.leaderboardList;
    int rows = 0;
    for (int i = 0; i < list->childCount(); ++i) {
      GameObject* row = list->GetChild(i);
      if (row->name != "Row" && row->name != "OwnRow") continue;
      ++rows;
      GameObject* nameObject = row->FindChild("Name");
      ASSERT_NE(nameObject, nullptr);
      const auto it = drawn.find(nameObject->GetComponent<Text>());
      ASSERT_NE(it, drawn.end());
      const TextItem& t = *it->second;
      const Name* found = nullptr;
      for (const Name& n : kNames)
        if (t.text == n.name + (n.own ? " (you)" : "")) found = &n;
      ASSERT_NE(found, nullptr) << t.text;
      const Name& n = *found;
      SCOPED_TRACE(n.what);
      const float width = std::floor(t.rect.w);
      ASSERT_GT(t.fit.minPixelSize, 0);
      for (const TextFace& face : faces) {
        SCOPED_TRACE(face.name);
        const auto wide = [&face, bold = t.bold](const std::string& text, int px) {
          return face.Width(text, px, bold);
        };
        const int full = wide(t.text, static_cast<int>(std::lround(t.pixelSize)));
        const int least = wide(t.text, t.fit.minPixelSize);
        const FittedLine f = FittedIn(t, face);
        const int w = wide(f.text, f.pixelSize);
        EXPECT_LE(w, width) << f.text;
        EXPECT_GE(f.pixelSize, t.fit.minPixelSize);
        // Its own size when it fits; smaller only as far as needed; cut only past the floor.
        EXPECT_EQ(f.pixelSize == static_cast<int>(std::lround(t.pixelSize)), full <= width);
        EXPECT_EQ(f.cut, least > width) << f.text;
        if (f.cut) EXPECT_EQ(f.pixelSize, t.fit.minPixelSize);
        if (n.own) EXPECT_TRUE(f.text.ends_with(std::string(kEllipsis) + " (you)")) << f.text;
        if (!f.cut) EXPECT_EQ(f.text, n.name + (n.own ? " (you)" : ""));
      }
      // Drawn: no ink of it in the gap under its row, nor past its column's end.
      const PixelRect box = PixelsOf(row, screen), column = PixelsOf(nameObject, screen);
      const float unit = screen.y / 1280 < screen.x / 720 ? screen.y / 1280 : screen.x / 720;
      EXPECT_EQ(InkIn(off, {box.x, box.y + box.h + 1, box.w, 6 * unit}), 0) << "under the row";
      EXPECT_EQ(InkIn(off, {column.x + column.w + 1, box.y, 24 * unit, box.h}), 0) << "past the name's column";
      EXPECT_GT(InkIn(off, column), 0) << "the name drawn";
    }
    EXPECT_EQ(rows, static_cast<int>(kNames.size()) + 2);
  }
}

// The sign-in card's name field with the widest names: what it shows stays on its one
// line inside the field, cut at its end when resting and at its start while typed in, so
// that the end being typed (and the caret) stays in view.
TEST(SheetsNameField, TheWidestNamesStayInsideTheFieldWithTheirEndInViewWhileTyped) {
  if (!FontLibrary::Get().available()) GTEST_SKIP() << "no font on this machine";
  const std::vector<TextFace> faces = TextFaces();
  for (Vec2 screen : {Vec2{768, 1024}, Vec2{540, 960}, Vec2{540, 1260}, Vec2{1280, 720}}) {
    const std::string shape = std::to_string(static_cast<int>(screen.x)) + "x" +
                              std::to_string(static_cast<int>(screen.y));
    SCOPED_TRACE(shape);
    HeadlessGame run({.screen = screen});
    GameObject* root = NewObject("Services");
    Sheets::MakeRoot(root);
    GameObject* card = Sheets::SignInCard(Sheets::Backdrop(root, "SignIn"), 620, "Your name");
    InputField* field = Sheets::Field(card, "Name", 30, "Your name");
    field->characterLimit = kMaxPlayerNameCodePoints;
    for (const Name& n : kNames) {
      for (bool typing : {false, true}) {
        SCOPED_TRACE(std::string(n.what) + (typing ? ", typing" : ""));
        field->SetText(n.name);
        if (typing)
          field->ActivateInputField();
        else
          field->DeactivateInputField();
        run.engine->RunFrames(2);
        OffscreenRenderer off(static_cast<int>(screen.x), static_cast<int>(screen.y));
        ASSERT_TRUE(off.ok()) << off.error();
        off.RenderFrame();
        if (const char* d = std::getenv("MAZE_SHOT_DIR"); d != nullptr && n.what == std::string("24 W")) {
          std::string why;
          EXPECT_TRUE(off.SavePNG(std::string(d) + "/name-field-" + (typing ? "typing-" : "") + shape + ".png", why))
              << why;
        }
        for (const TextFace& face : faces) ExpectTextsFit(off.lastList(), shape, face);
        const TextItem* t = nullptr;
        for (const DrawCmd& c : off.lastList().cmds)
          if (c.kind == DrawCmd::Kind::Text && c.source == field->textComponent.get())
            t = &off.lastList().texts[static_cast<size_t>(c.text)];
        ASSERT_NE(t, nullptr);
        for (const TextFace& face : faces) {
          SCOPED_TRACE(face.name);
          const FittedLine f = FittedIn(*t, face);
          if (n.what == std::string("24 W")) EXPECT_TRUE(f.cut) << f.text;
          if (!f.cut) continue;
          const std::string last = n.name.substr(n.name.size() - (n.name.back() & 0x80 ? 3 : 1));
          if (typing) {
            EXPECT_TRUE(f.text.starts_with(kEllipsis)) << f.text;
            EXPECT_TRUE(f.text.ends_with(last) || f.text.ends_with(last + "|")) << f.text;
          } else {
            EXPECT_TRUE(f.text.ends_with(kEllipsis)) << f.text;
          }
        }
        if (!typing || n.what != std::string("24 W")) continue;
        // Drawn: nothing of it past the field's ends or under it.
        Vec2 w[4];
        UI::Rect(field->gameObject())->GetWorldCorners(w);
        const PixelRect box{w[0].x, screen.y - w[2].y, w[2].x - w[0].x, w[2].y - w[0].y};
        const float unit = std::min(screen.x / 720, screen.y / 1280);
        EXPECT_EQ(SheetsFrames::InkIn(off, {box.x + box.w + 1, box.y, 40 * unit, box.h}), 0) << "past its end";
        EXPECT_EQ(SheetsFrames::InkIn(off, {box.x, box.y + box.h + 1, box.w, 20 * unit}), 0) << "under it";
        EXPECT_GT(SheetsFrames::InkIn(off, box), 0) << "the name drawn";
      }
    }
  }
}

}  // namespace
