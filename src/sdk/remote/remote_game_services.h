// The game services on a maze-server (`--services http://HOST:PORT`): accounts, achievements,
// leaderboards and saved games kept by the server, so a player's devices share them and
// rankings reach everyone on it.
//
// Requests go out in the background (Net::Requests: a worker thread on the desktop, the
// page's fetch in the browser; 10 s each at most); everything else runs on the main thread,
// and every callback is delivered there by Deliver(), which the app calls once a frame
// (RemoteServicesPump), never from inside the call that caused it.
//
// This device keeps, in a store of its own (deviceStorePath, the data folder's services.db):
// the server's token of the signed-in player (never the password), who that is, and the
// achievements and scores reported while offline or signed out, sent once the server
// answers again (a repeat is harmless: the server keeps the best and the highest progress).
//
// A sign-in uses the kept token when the server still takes it, else the name and password
// of the configuration (making the account first with createAccount); without either, the
// sign-in panel over the game asks for them (name, a password shown as dots, "Create
// account", "Sign in", "Cancel") and says the server's reason when it refuses. While the
// panel is up the app is held still behind it, as behind a phone's sign-in screen. Return
// signs in, as "Sign in" does, and Tab moves between the two fields. The password goes to
// the server and nowhere else.
//
// The achievements and leaderboards screens show what the server answers for the
// signed-in player (every board's first rows and the player's own), drawn as our local
// platform draws its screens (sdk/local/services_sheets.h).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http_client.h"
#include "platform/object.h"
#include "sdk/game_services.h"
#include "sdk/local/app_focus.h"
#include "sdk/local/services_sheets.h"

class PrefsStore;
class RemoteGameServicesView;

struct RemoteGameServicesConfig {
  std::string url;              // http://HOST:PORT of the server
  std::string name;             // sign in as this player ...
  std::string password;         // ... with this password (kept in memory only)
  bool createAccount = false;   // make the account first
  std::string deviceStorePath;  // this device's store; empty: nothing kept
  int timeoutSeconds = 10;
  // Ask in the sign-in panel when nothing else signs in (off for the command-line runs,
  // which fail instead).
  bool signInPanel = true;
  ServicesCatalogue catalogue;  // what the screens list, in this order
};

enum class RemoteServicesScreen { None, SignIn, Achievements, Leaderboards };

class RemoteGameServices final : public games::GameServices, public std::enable_shared_from_this<RemoteGameServices> {
 public:
  // Null with `why` set when the address is not one this build can reach.
  static std::shared_ptr<RemoteGameServices> Create(RemoteGameServicesConfig config, std::string* why);
  ~RemoteGameServices() override;

  void InitializeInstance(const games::ClientConfiguration&) override {}
  void SetDebugLogEnabled(bool) override {}
  bool IsAuthenticated() const override { return !token_.empty(); }
  void Authenticate(games::SignInCallback onResult) override;
  std::string PlayerId() const override { return token_.empty() ? "" : playerId_; }
  std::string PlayerName() const override { return token_.empty() ? "" : playerName_; }
  void ReportProgress(const std::string& achievementId, double progress, games::ReportCallback onDone) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, games::ReportCallback onDone) override;
  // The screens open at once and fill in when the server answers; nothing while signed out.
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;
  bool CloseScreen() override;
  bool isShowingScreen() const override { return screen_ != RemoteServicesScreen::None; }
  void OpenSavedGame(const std::string& name, games::SavedGameCallback onOpened) override;
  void ReadSavedGame(const games::SavedGame& game, games::SavedGameCallback onRead) override;
  void WriteSavedGame(const games::SavedGame& game, std::string data, games::SavedGameCallback onWritten) override;
  void MergeSavedGame(const games::SavedGame& game, games::SavedGameMerge merge,
                      games::SavedGameCallback onWritten) override;

  // Delivers the answers that came in; call once a frame on the main thread.
  void Deliver();
  // Requests sent or waiting, and answers not yet delivered.
  int pending() const;
  // Reports kept for later (tests, the log).
  int queuedReports() const;
  // The last sign-in failure in words a player can read (what the panel shows).
  const std::string& signInError() const { return signInError_; }

  // The panel's controls (the view calls these on taps; tests may call them). Sends the
  // name and password to make the account or to sign in; false when the panel is not up
  // or an answer is awaited. A refusal leaves the panel up with signInError() set.
  bool SubmitSignIn(const std::string& name, const std::string& password, bool createAccount);
  void CancelSignIn();

  // What is on screen, and what the screens list.
  RemoteServicesScreen screen() const { return screen_; }
  bool submitting() const { return submitting_; }
  // The name the panel starts with: the last player of this device, else none.
  std::string SuggestedName();
  const std::vector<ServicesSheets::AchievementRow>& achievementRows() const { return achievementRows_; }
  // Instead of the rows: loading, or why not.
  const std::string& achievementsNote() const { return achievementsNote_; }
  const std::vector<ServicesSheets::Board>& boards() const { return boards_; }
  // Bumped whenever what the panel or the screens show may have changed.
  int revision() const { return revision_; }

 private:
  friend class RemoteGameServicesView;
  RemoteGameServices(RemoteGameServicesConfig config, Net::Url url);
  using Answer = std::function<void(const Net::Response&)>;
  // Sends a request of the API (`path` under its prefix) with the player's `token`;
  // `then` gets the answer on the main thread, unless these services are gone by then.
  void Call(const std::string& method, const std::string& path, const std::string& body, const std::string& token,
            Answer then, std::map<std::string, std::string> headers = {});
  // Delivers `then` at the next Deliver (an answer that needs no request).
  void Later(std::function<void()> then);
  void SignInWithPassword(bool refused);
  void SignInDone(const std::string& token, const std::string& id, const std::string& name, const std::string& why,
                  bool refused);
  // The answer to a sign-in request: the token, then the name as the server keeps it.
  void SignInAnswer(const Net::Response& r, const std::string& name,
                    std::function<void(std::string token, std::string id, std::string name, std::string why)> then);
  void EnsureView();
  void ShowPanel(bool show);
  void FinishSignIn(bool ok);
  void Changed() { ++revision_; }
  PrefsStore* Device();
  void SignedIn(const std::string& token, const std::string& id, const std::string& name);
  void SignedOut();
  void Queue(const std::string& kind, const std::string& id, int64_t value);
  void FlushQueue();
  // Answers `then` (later) and says so when no saved game can be asked for: nobody signed
  // in, or a name the server takes for none.
  bool RefuseSavedGame(const games::SavedGame& game, const games::SavedGameCallback& then);
  // The server's copy of `game`, with its ETag (none when there is no copy).
  void ReadSave(const games::SavedGame& game, std::function<void(games::SavedGameResult, std::string etag)> then);

  const RemoteGameServicesConfig config_;
  const Net::Url url_;
  std::string token_, playerId_, playerName_, signInError_;
  std::unique_ptr<PrefsStore> device_;
  bool deviceTried_ = false;
  bool flushing_ = false;

  // Sign-in and the screens (the main thread's).
  std::vector<games::SignInCallback> signInWaiters_;
  bool signingIn_ = false;
  bool submitting_ = false;
  int attempt_ = 0;  // a cancelled panel's answer is dropped
  int fetch_ = 0;    // an answer for a screen closed meanwhile is dropped
  RemoteServicesScreen screen_ = RemoteServicesScreen::None;
  AppHold hold_;  // the app is held still for the sign-in panel
  std::vector<ServicesSheets::AchievementRow> achievementRows_;
  std::string achievementsNote_;
  std::vector<ServicesSheets::Board> boards_;
  int revision_ = 0;
  Ref<RemoteGameServicesView> view_;

  Net::Requests requests_;
  std::deque<std::function<void()>> later_;
};

class Button;
class InputField;
class Text;

// The platform's object in the running engine (survives scene switches): delivers the
// answers every frame and draws the sign-in panel and the two screens on a canvas above
// the game's. The shown panel or screen has one button named ServicesSheets::kCloseButton
// (the screens' "Close", the panel's "Cancel"): the back key presses it.
class RemoteGameServicesView : public Behaviour<RemoteGameServicesView> {
 public:
  std::weak_ptr<RemoteGameServices> services;  // nothing once the services are gone

  void Awake() override;
  void Update() override;

  // Parts of the view (tests press them).
  Ref<GameObject> signIn;  // the sign-in panel
  Ref<InputField> nameField;
  Ref<InputField> passwordField;  // draws dots
  Ref<Text> signInError;
  Ref<Button> signInButton;  // "Bn_SignIn"
  Ref<Button> createButton;  // "Bn_CreateAccount"
  Ref<Button> cancelButton;  // kCloseButton of the panel
  Ref<GameObject> achievements;
  Ref<GameObject> achievementList;
  Ref<Text> achievementSummary;
  Ref<GameObject> leaderboards;
  Ref<GameObject> leaderboardList;
  Ref<Button> closeAchievements;  // kCloseButton of each screen
  Ref<Button> closeLeaderboards;

 private:
  void Submit(bool createAccount);
  // The panel's keys: Return signs in, Tab moves between the fields.
  void Keys();
  void Sync(RemoteGameServices& s);
  RemoteServicesScreen shown_ = RemoteServicesScreen::None;
  int shownRevision_ = -1;
};
