// A number drawn from a counter of its own when its holder is made: 1, 2, 3, ... for
// each class T. A copy of the holder draws the next number rather than sharing the
// original's, and an assignment keeps the number it has, so a class that tells its
// objects apart by when they were made (draw order, sound channels) keeps the
// compiler's copy constructor, and a field added to it later is copied with the rest.
//
//   class Canvas : ... {
//     Sequence<Canvas> sequence_;   // sequence_.value()
//   };
#pragma once
#include <cstdint>

template <class T, class N = uint64_t>
class Sequence {
 public:
  Sequence() : value_(next_++) {}
  Sequence(const Sequence&) : Sequence() {}
  Sequence& operator=(const Sequence&) { return *this; }

  N value() const { return value_; }

 private:
  static inline N next_ = 1;
  N value_;
};
