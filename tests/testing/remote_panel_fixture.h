// A headless game run with a real maze-server on a free port of 127.0.0.1 and "devices":
// RemoteGameServices that each keep their sign-in in a store of their own, for the tests
// of the server platform's panel and screens. Taps and typing go through the headless
// backend, as a player's would.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#define MAZE_SERVER_PROCESS_NO_CLIENT
#include "app/game_services_setup.h"
#include "platform/net/http_client.h"
#include "platform/ui/controls.h"
#include "platform/ui/rect_transform.h"
#include "sdk/remote/remote_game_services.h"
#include "testing/headless_game.h"
#include "testing/server_process.h"

class RemotePanelTest : public ::testing::Test, public HeadlessGame {
 protected:
  explicit RemotePanelTest(const HeadlessRun& run = {}) : HeadlessGame(run) {}
  void SetUp() override {
    server = std::make_unique<ServerProcess>(
        MAZE_SERVER_BIN, std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", "sqlite:" + (dir / "s.db")});
    ASSERT_TRUE(server->ok()) << server->firstLine();
    url = "http://127.0.0.1:" + std::to_string(server->port());
  }
  ~RemotePanelTest() override {
    EndRun();
    games::GameServices::SetCurrent(nullptr);
  }

  // The services of device `device` on the server (or at `at`), the platform of the run.
  std::shared_ptr<RemoteGameServices> Device(const std::string& device, const std::string& at = "") {
    RemoteGameServicesConfig c;
    c.url = at.empty() ? url : at;
    c.deviceStorePath = dir / (device + "-services.db");
    c.catalogue = GameCatalogue();
    std::string why;
    auto s = RemoteGameServices::Create(std::move(c), &why);
    EXPECT_NE(s, nullptr) << why;
    if (!s) return s;
    games::GameServices::SetCurrent(s.get());
    s->InitializeInstance(games::ClientConfiguration::Builder().Build());
    s->Activate();
    return s;
  }
  RemoteGameServicesView* View() const {
    GameObject* o = FindObjectByName("RemoteGameServices");
    return o != nullptr ? o->GetComponent<RemoteGameServicesView>() : nullptr;
  }
  // Device `device` signed in as a new player `name` through the panel; null if it was not.
  std::shared_ptr<RemoteGameServices> SignedIn(const std::string& device, const std::string& name) {
    auto s = Device(device);
    std::optional<bool> result;
    s->Authenticate([&](bool ok) { result = ok; });
    Frames(2);
    RemoteGameServicesView* v = View();
    if (v == nullptr) return nullptr;
    TypeInto(v->nameField.get(), name);
    TypeInto(v->passwordField.get(), "correct horse");
    TapOn(v->createButton.get());
    if (!FramesUntil([&] { return result.has_value(); }) || result != true) return nullptr;
    return s;
  }

  void Frames(int n) { engine->RunFrames(n); }
  // Frames until `done`: the server answers in real time, so this waits for it (at most
  // 20 s; false then).
  bool FramesUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // A tap on the middle of `c`'s rectangle.
  void TapOn(const Component* c) {
    ASSERT_NE(c, nullptr);
    backend().Tap(engine->frameCount + 1, c->gameObject()->GetComponent<RectTransform>()->position());
    Frames(2);
  }
  // A tap on `field`, then `text` typed into it.
  void TypeInto(InputField* field, const std::string& text) {
    TapOn(field);
    backend().AddText(engine->frameCount + 1, text);
    Frames(1);
  }
  // What a screen's list shows, one line per title, note and row ("3 Ann 0:42").
  static std::vector<std::string> ListLines(GameObject* list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list->childCount(); ++i) {
      GameObject* item = list->GetChild(i);
      if (auto* t = item->GetComponent<Text>()) {
        lines.push_back(t->text);
        continue;
      }
      std::string line;
      for (const char* part : {"Rank", "Name", "Score"})
        if (GameObject* p = item->FindChild(part)) line += (line.empty() ? "" : " ") + p->GetComponent<Text>()->text;
      lines.push_back(line);
    }
    return lines;
  }

  // Straight to the server: a new account's token (empty if refused), a report, and
  // the end of every session of a player but a new one.
  Net::Response Call(const std::string& method, const std::string& path, const nlohmann::json& body,
                     const std::string& token = "") const {
    Net::Request req;
    req.method = method;
    req.path = path;
    req.body = body.dump();
    req.headers["Content-Type"] = "application/json";
    if (!token.empty()) req.headers["Authorization"] = "Bearer " + token;
    return Net::Send(Net::Url{server->host(), server->port(), ""}, req, 10);
  }
  std::string MakeAccount(const std::string& name, const std::string& password) const {
    Net::Response r = Call("POST", "/v1/accounts", {{"name", name}, {"password", password}});
    return r.status == 201 ? nlohmann::json::parse(r.body).value("token", "") : "";
  }
  bool Post(const std::string& token, const std::string& path, const nlohmann::json& body) const {
    return Call("POST", path, body, token).status == 200;
  }
  bool EndOtherSessions(const std::string& name, const std::string& password) const {
    Net::Response in = Call("POST", "/v1/sessions", {{"name", name}, {"password", password}});
    if (in.status != 200) return false;
    const std::string token = nlohmann::json::parse(in.body).value("token", "");
    return Call("POST", "/v1/me/password", {{"old", password}, {"new", password}}, token).status / 100 == 2;
  }

  std::unique_ptr<ServerProcess> server;
  std::string url;
};
