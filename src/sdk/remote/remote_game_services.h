// The game services on a maze-server (`--services http://HOST:PORT`): accounts, achievements,
// leaderboards and saved games kept by the server, so a player's devices share them and
// rankings reach everyone on it.
//
// Requests run on a worker thread of their own (10 s each at most); every callback is
// queued and delivered on the main thread by Deliver(), which the app calls once a frame
// (RemoteServicesPump), never from inside the call that caused it.
//
// This device keeps, in a store of its own (deviceStorePath, the data folder's services.db):
// the server's token of the signed-in player (never the password), who that is, and the
// achievements and scores reported while offline or signed out, sent once the server
// answers again (a repeat is harmless: the server keeps the best and the highest progress).
//
// A sign-in uses the kept token when the server still takes it, else the name and password
// of the configuration (making the account first with createAccount); without either it
// fails: this platform has no sign-in panel of its own yet.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net/http_client.h"
#include "platform/object.h"
#include "sdk/game_services.h"

class PrefsStore;

struct RemoteGameServicesConfig {
  std::string url;              // http://HOST:PORT of the server
  std::string name;             // sign in as this player ...
  std::string password;         // ... with this password (kept in memory only)
  bool createAccount = false;   // make the account first
  std::string deviceStorePath;  // this device's store; empty: nothing kept
  int timeoutSeconds = 10;
};

class RemoteGameServices final : public games::GameServices {
 public:
  // Null with `why` set when the address is not one this build can reach.
  static std::unique_ptr<RemoteGameServices> Create(RemoteGameServicesConfig config, std::string* why);
  ~RemoteGameServices() override;

  void InitializeInstance(const games::ClientConfiguration&) override {}
  void SetDebugLogEnabled(bool) override {}
  bool IsAuthenticated() const override { return !token_.empty(); }
  void Authenticate(games::SignInCallback onResult) override;
  std::string PlayerId() const override { return token_.empty() ? "" : playerId_; }
  std::string PlayerName() const override { return token_.empty() ? "" : playerName_; }
  void ReportProgress(const std::string& achievementId, double progress, games::ReportCallback onDone) override;
  void ReportScore(int64_t score, const std::string& leaderboardId, games::ReportCallback onDone) override;
  // No screens of its own yet: the reports reach the server, the lists are not shown here.
  void ShowAchievementsUI() override;
  void ShowLeaderboardUI() override;
  bool CloseScreen() override { return false; }
  bool isShowingScreen() const override { return false; }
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
  // The last sign-in failure in words a player can read.
  const std::string& signInError() const { return signInError_; }

 private:
  RemoteGameServices(RemoteGameServicesConfig config, Net::Url url);
  using Work = std::function<std::function<void()>()>;  // runs off the main thread; its result on it
  void Post(Work work);
  void WorkerLoop();
  PrefsStore* Device();
  Net::Response Call(const std::string& method, const std::string& path, const std::string& body,
                     const std::string& token, std::map<std::string, std::string> headers = {}) const;
  void SignedIn(const std::string& token, const std::string& id, const std::string& name);
  void SignedOut();
  void Queue(const std::string& kind, const std::string& id, int64_t value);
  void FlushQueue();

  const RemoteGameServicesConfig config_;
  const Net::Url url_;
  std::string token_, playerId_, playerName_, signInError_;
  std::unique_ptr<PrefsStore> device_;
  bool deviceTried_ = false;
  bool flushing_ = false;

  mutable std::mutex mu_;
  std::condition_variable wake_;  // the worker: work came, or the end
  std::condition_variable idle_;  // the end: the worker finished a request
  bool busy_ = false;             // the worker is sending
  std::deque<Work> work_;
  std::deque<std::function<void()>> done_;
  int running_ = 0;
  bool stopping_ = false;
  std::thread worker_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Delivers a RemoteGameServices' answers every frame (on a persistent object the app makes).
class RemoteServicesPump : public Behaviour<RemoteServicesPump> {
 public:
  std::weak_ptr<RemoteGameServices> services;  // nothing once the services are gone
  void Update() override {
    if (auto s = services.lock()) s->Deliver();
  }
};
