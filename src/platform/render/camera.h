// The camera of a playing scene: it looks straight down on the board (x to the right,
// z up the screen) with a parallel projection.
#pragma once
#include <vector>

#include "platform/enabled_list.h"
#include "platform/engine.h"
#include "platform/render/draw_list.h"
#include "platform/ui/palette.h"  // constants only: the default is the game's backdrop

class Camera : public Behaviour<Camera> {
 public:
  // Half the height of the view in world units.
  float orthographicSize = 5.0f;
  // What the screen is cleared to before the world is drawn.
  Color backgroundColor = UI::Palette::Backdrop;
  // The view looks this far (world x, z) beside the camera object's place: a scene may
  // move what it shows without moving the object others read the position of.
  Vec2 viewOffset{0, 0};
  // The world is drawn only inside this rectangle of the screen (pixels from the bottom
  // left), the rest shows backgroundColor; empty: the whole screen.
  PixelRect clip;

  // The camera the world is drawn with: the first enabled camera on an object tagged
  // "MainCamera", else the first enabled camera; null when there is none.
  static Camera* main();

  // Screen size in pixels (the backend's drawable size).
  Vec2 pixelSize() const;
  float aspect() const;         // width / height
  float pixelsPerUnit() const;  // screen height / (2 × orthographicSize)
  // The centre of the view on the board plane: the camera object's x and z, plus viewOffset.
  Vec2 viewCentre() const;

  // A board point in screen pixels (origin bottom-left, as touches are).
  Vec2 WorldToScreenPoint(Vec3 world) const;
  // A screen point (pixels, origin bottom-left) on the board plane y = 0.
  Vec3 ScreenToWorldPoint(Vec2 screen) const;
  // The ray from the camera through a screen point: straight down.
  struct Ray {
    Vec3 origin;
    Vec3 direction;
  };
  Ray ScreenPointToRay(Vec2 screen) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  EnabledList<Camera>::Entry listed_;
};
