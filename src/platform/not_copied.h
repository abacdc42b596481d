// A member that a copy of its holder does not take over: the copy starts from T's
// default, and an assignment leaves it as it is. A class whose objects keep state of
// their own (a buffer their views point into, a place in a world, a sound they started)
// holds that state in one, and keeps the compiler's copy constructor, so that a field
// added to it later is copied with the rest.
//
//   NotCopied<std::vector<uint8_t>> buffer_;   // used as the vector itself
#pragma once

template <class T>
struct NotCopied : T {
  NotCopied() = default;
  NotCopied(const NotCopied&) : T() {}
  NotCopied& operator=(const NotCopied&) { return *this; }
  using T::operator=;
};
