// Events of UI controls (a button's click, a toggle's change, ...).
//
//   button->onClick.AddListener(this, [this] { Pressed(); });  // dropped when `this` goes
//   button->onClick.AddPersistentListener(slot, &BtnMazeSlot::EnterMaze);  // scene wiring
//
// Three kinds of listener:
//   AddListener(fn)                   plain; remove it yourself (RemoveListener(id)).
//   AddListener(owner, fn)            dropped by itself once `owner` is destroyed, so it
//                                     never calls into a dead component.
//   AddPersistentListener(target, &T::Method)
//                                     wiring of a template: copied with the control by
//                                     Instantiate and pointed at the copy's own target.
// Copying an event (Instantiate) keeps persistent listeners only.
#pragma once
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/object.h"

template <class... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;

  UIEvent() = default;
  UIEvent(const UIEvent& o) {
    for (const Slot& s : o.slots_)
      if (s.persistent) slots_.push_back(s);
  }
  UIEvent& operator=(const UIEvent& o) {
    if (this != &o) {
      slots_.clear();
      for (const Slot& s : o.slots_)
        if (s.persistent) slots_.push_back(s);
    }
    return *this;
  }

  int AddListener(Fn fn) { return Add(Slot{NextId(), std::move(fn), {}, false, false, {}}); }
  int AddListener(const Component* owner, Fn fn) {
    return Add(Slot{NextId(), std::move(fn), Ref<Component>(const_cast<Component*>(owner)), true, false, {}});
  }
  template <class T>
  int AddPersistentListener(T* target, void (T::*method)(Args...)) {
    Slot s{NextId(), {}, Ref<Component>(target), true, true, {}};
    s.method = [method](Component& c, Args... a) { (static_cast<T&>(c).*method)(a...); };
    return Add(std::move(s));
  }
  void RemoveListener(int id) {
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [id](const Slot& s) { return s.id == id; }),
                 slots_.end());
  }
  void RemoveAllListeners() { slots_.clear(); }
  int listenerCount() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.Live(); }));
  }

  // Calls every live listener in the order they were added. Listeners added during the
  // call wait for the next one; listeners removed during it are not called.
  void Invoke(Args... args) {
    std::vector<int> ids;
    ids.reserve(slots_.size());
    for (const Slot& s : slots_) ids.push_back(s.id);
    for (int id : ids) {
      auto it = std::find_if(slots_.begin(), slots_.end(), [id](const Slot& s) { return s.id == id; });
      if (it == slots_.end()) continue;
      if (!it->Live()) {
        slots_.erase(it);
        continue;
      }
      if (it->persistent) {
        auto method = it->method;
        Ref<Component> target = it->owner;
        method(*target, args...);
      } else {
        Fn fn = it->fn;  // a copy: the listener may remove itself
        fn(args...);
      }
    }
  }

 private:
  struct Slot {
    int id;
    Fn fn;
    Ref<Component> owner;
    bool guarded;
    bool persistent;
    std::function<void(Component&, Args...)> method;
    bool Live() const { return !guarded || owner.valid(); }
  };
  static int NextId() {
    static int next = 1;
    return next++;
  }
  int Add(Slot s) {
    slots_.push_back(std::move(s));
    return slots_.back().id;
  }
  std::vector<Slot> slots_;
};
