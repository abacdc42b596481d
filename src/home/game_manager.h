// What survives every scene switch: the GameManager with its turning loading circle
// (shown by whatever waits on a service: sign-in, a cloud transfer), and DontDestroyObj,
// which keeps any object it sits on alive across switches.
#pragma once
#include "platform/engine.h"

class RectTransform;

// The loading circle: turns its own layout rectangle `rotSpeed` degrees per second of
// the frame's game time (positive: counter-clockwise).
class LoadingYuanquan : public Behaviour<LoadingYuanquan> {
 public:
  Ref<RectTransform> rect;  // its own, taken when it starts
  float rotSpeed = 400;     // degrees per second

  void Start() override;
  void Update() override;
  void SetActive(bool value);
  bool activeSelf() const;
};

class GameManager : public Behaviour<GameManager> {
 public:
  static inline GameManager* instance = nullptr;
  // Real seconds since the run began at the last startLoading (the platform's clock; the
  // game reads no wall clock). Nothing reads it yet: it is there for a time-out.
  double responseTime = 0;
  Ref<LoadingYuanquan> loadingCircle;

  ~GameManager() override;
  // Registers, takes the circle of the object named "Loading Circle" and hides it, and
  // marks itself to survive scene switches.
  void Start() override;
  void startLoading();  // remembers the time and shows the circle
  void endLoading();    // hides the circle
};

// Marks its object to survive scene switches as soon as the object is created.
class DontDestroyObj : public Behaviour<DontDestroyObj> {
 public:
  void Awake() override;
};

// The GameManager of the run with its circle on a canvas above the game's, made once
// (the first scene to ask builds it; later scenes find it). Returns the manager's object.
GameObject* EnsureGameManager();
