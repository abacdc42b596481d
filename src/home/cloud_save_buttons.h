// The options popup's "save to cloud" and "load from cloud": each shows the loading
// circle (GameManager) while its transfer runs, signing in first when needed, then one
// result line: what was saved or loaded, or why not. A load that worked shows the restored
// progress on the home screen's totals at once.
#pragma once
#include <string>

#include "platform/engine.h"
#include "sdk/sdk_event.h"
#include "services/gpgs_manager.h"

class Button;
class Text;

class CloudSaveButtons : public Behaviour<CloudSaveButtons> {
 public:
  static constexpr const char* kSaveButton = "Bn_CloudSave";
  static constexpr const char* kLoadButton = "Bn_CloudLoad";
  Ref<Button> saveButton;  // scene: "save to cloud"
  Ref<Button> loadButton;  // scene: "load from cloud"
  Ref<Text> resultText;    // scene: the result line

  ~CloudSaveButtons() override;
  void Start() override;  // binds the two buttons

  void OnClickSave();
  void OnClickLoad();
  bool busy() const { return busy_; }

 private:
  void Begin(bool save);
  void Finish(const GpgsManager::CloudResult& r);
  void Say(const std::string& line);
  Connection result_;
  bool busy_ = false;
  bool save_ = false;
};

// The row of the two buttons above their result line, under `parent` at `position`
// (reference units of a 720-wide canvas); returns its component.
CloudSaveButtons* BuildCloudSaveButtons(GameObject* parent, Vec2 position);
