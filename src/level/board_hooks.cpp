/*
 * Ends a registration with its object, but leaves a newer object's registration in place.
 */
#include "level/board_hooks.h"

StageBoardHook::~StageBoardHook() {
  if (current_ == this) current_ = nullptr;
}
TimeBoardHook::~TimeBoardHook() {
  if (current_ == this) current_ = nullptr;
}
PieceBoardHook::~PieceBoardHook() {
  if (current_ == this) current_ = nullptr;
}
