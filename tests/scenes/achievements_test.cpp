// Achievements earned by playing the real scenes headless, on our local game services
// signed in as a player: each kind advances with its clears, unlocks at its target with
// the result's toast saying so once, and the platform keeps what was reported.
#include <optional>

#include "app/game_services_setup.h"
#include "sdk/local/local_game_services.h"
#include "services/gpgs_ids.h"
#include "services/gpgs_manager.h"
#include "services/progress.h"
#include "testing/scene_fixture.h"

namespace {

class AchievementScenes : public PlayingSceneTest {
 protected:
  AchievementScenes() {
    for (int level : {2, 3}) WriteStageMap(level, JunctionMap());
    WriteTimeMap(0, JunctionMap());
    LocalGameServicesConfig c;
    c.cloudDir = dir / "cloud";
    c.deviceStorePath = dir / "services.db";
    c.signInAs = "Ann";
    services = LocalGameServices::Create(c);
    DefineGameCatalogue(*services);
    games::GameServices::SetCurrent(services.get());
    managers = InstallGameServiceManagers();
    engine->RunFrames(3);  // set up, the manager made, its automatic sign-in answered
  }
  ~AchievementScenes() override {
    Destroy(managers);
    engine->RunFrames(1);
    games::GameServices::SetCurrent(nullptr);
  }

  // The platform's progress of `id` (none when it has no row of it).
  std::optional<double> Kept(std::string_view id) const {
    for (const LocalAchievementRow& r : services->Achievements())
      if (r.info.id == id) return r.progress;
    return std::nullopt;
  }
  // Plays level `level` of `mode` (time maze 0 for a negative level) to its goal by
  // `sides`, swiping once the piece rests, and waits for the result.
  void PlayThrough(int level, int mode, const std::vector<int>& sides) {
    if (level < 0)
      OpenTime(0);
    else
      OpenStage(level, mode);
    ASSERT_TRUE(RunUntil([&] { return level < 0 ? TimePlaying() : StagePlaying(); }, 400));
    for (int side : sides) {
      ASSERT_TRUE(RunUntil([this] { return PieceResting(); }, 200));
      Swipe(side);
    }
    ASSERT_TRUE(RunUntil([this] { return piece()->_gameState == PlayerSliding::GameState::GameOver; }, 300));
    engine->RunFrames(2);  // the platform's answers delivered
    if (ads->screen().fullScreen != LocalAdsScreen::FullScreen::None) ASSERT_TRUE(CloseAdvert());
  }
  Ref<GameObject> Toast() const { return gsm() != nullptr ? gsm()->resultToast : tsm()->timeResultToast; }
  std::string ToastText() const {
    GameObject* caption = Toast() ? Toast()->FindChild("Caption") : nullptr;
    return caption != nullptr ? caption->GetComponent<Text>()->text : std::string();
  }
  void SetCleared(int mode, int levels) {
    for (int n = 101; n < 101 + levels; ++n) Progress::SetLevel(mode, n, 2);
  }

  std::shared_ptr<LocalGameServices> services;
  GameObject* managers = nullptr;
};

constexpr int kRight = 1, kUp = 0, kLeft = 3;
const std::vector<int> kFewest = {kRight, kUp};                 // the junction map in 2
const std::vector<int> kLonger = {kRight, kRight, kLeft, kUp};  // by its dead end, in 4

// One clear short of each kind's first target, a clear unlocks it and moves the next one
// of its kind along; the replay that follows unlocks nothing and its toast stays away.
TEST_F(AchievementScenes, EachKindAdvancesWithItsClearsAndUnlocksAtItsTarget) {
  const struct {
    const char* what;
    std::function<void()> setUp;
    int level, mode;  // level -1: the time scene
    std::string_view unlocks, advances;
    double advanced, advancedAgain;  // its progress after the clear, and after the replay
    const char* toast;
  } kinds[] = {
      {"classic levels",
       [this] {
         SetCleared(Progress::kClassic, 9);
         Progress::Set(Progress::FirstClears, 9);  // the clear earns a hint too
       },
       2, Progress::kClassic, GPGSIds::stageClearAchievements[0], GPGSIds::stageClearAchievements[1], 50, 50,
       "+1 hint\nUnlocked: 10 mazes"},
      {"dark levels", [this] { SetCleared(Progress::kDark, 9); }, 2, Progress::kDark,
       GPGSIds::achievement_dark_clear_10, GPGSIds::achievement_dark_clear_50, 20, 20, "Unlocked: Into the dark"},
      {"perfect levels", [] { Progress::Set(Progress::PerfectLevels, 9); }, 3, Progress::kClassic,
       GPGSIds::achievement_perfect_10, GPGSIds::achievement_perfect_50, 20, 20, "Unlocked: Sharp eye"},
      {"time-mode clears", [] { Progress::Set(Progress::TimeModeClears, 9); }, -1, 0,
       GPGSIds::achievement_time_clear_10, GPGSIds::achievement_time_clear_31, 32, 35, "Unlocked: Against the clock"},
  };
  ASSERT_TRUE(services->IsAuthenticated());
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.what);
    k.setUp();
    PlayThrough(k.level, k.mode, kFewest);
    EXPECT_EQ(Kept(k.unlocks), 100.0);
    EXPECT_EQ(Kept(k.advances), k.advanced);
    EXPECT_TRUE(Shown(Toast()));
    EXPECT_EQ(ToastText(), k.toast);

    PlayThrough(k.level, k.mode, kFewest);
    EXPECT_EQ(Kept(k.unlocks), 100.0);
    EXPECT_EQ(Kept(k.advances), k.advancedAgain);
    EXPECT_FALSE(Shown(Toast())) << "unlocked once: no toast again";
  }
}

// A level counts among the perfect ones once, at the clear that first brings its best
// down to the fewest: a longer clear does not, and a second perfect one does not again.
TEST_F(AchievementScenes, ALevelCountsAsPerfectOnceWhenItsBestFirstReachesTheFewest) {
  const struct {
    int level;
    const std::vector<int>& sides;
    int perfectLevels;
  } clears[] = {
      {2, kLonger, 0}, {2, kFewest, 1}, {2, kFewest, 1}, {2, kLonger, 1}, {3, kFewest, 2},
  };
  for (const auto& c : clears) {
    PlayThrough(c.level, Progress::kClassic, c.sides);
    EXPECT_EQ(Progress::Get(Progress::PerfectLevels), c.perfectLevels)
        << "level " << c.level << " in " << c.sides.size();
  }
  EXPECT_EQ(Kept(GPGSIds::achievement_perfect_10), 20.0);
  // Dark levels count alongside the classic ones.
  PlayThrough(2, Progress::kDark, kFewest);
  EXPECT_EQ(Progress::Get(Progress::PerfectLevels), 3);
  EXPECT_EQ(Kept(GPGSIds::achievement_perfect_10), 30.0);
}

}  // namespace
