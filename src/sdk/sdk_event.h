// Events of the SDK objects (adverts, rate prompt): a list of handlers that the SDK calls
// on the main thread, and the Connection that a subscriber keeps to take its handler off.
//
//   Connection c = video->OnAdClosed.Add([this] { ... });
//   c.Disconnect();   // or let `c` go out of scope: a Connection unsubscribes when it dies
//
// Rules that keep a call safe:
// - Invoke calls the handlers subscribed when it began, in the order they were added.
// - A handler taken off during an Invoke (by itself or by another handler) is not called
//   after that; a handler added during an Invoke waits for the next one.
// - A handler may destroy the event (or the SDK object owning it) while it runs.
// - A Connection may outlive its event: Disconnect then does nothing.
#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace sdk_detail {
struct SlotBase {
  virtual ~SlotBase() = default;
  bool live = true;
};
struct SlotList {
  std::vector<std::shared_ptr<SlotBase>> slots;
  void Erase(const SlotBase* s) {
    for (auto it = slots.begin(); it != slots.end(); ++it)
      if (it->get() == s) {
        slots.erase(it);
        return;
      }
  }
};
}  // namespace sdk_detail

// A subscription; move-only. Disconnects when it is destroyed.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<sdk_detail::SlotList> list, std::weak_ptr<sdk_detail::SlotBase> slot)
      : list_(std::move(list)), slot_(std::move(slot)) {}
  Connection(Connection&& o) noexcept = default;
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      list_ = std::move(o.list_);
      slot_ = std::move(o.slot_);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  // True while the handler is subscribed to a live event.
  bool connected() const {
    auto s = slot_.lock();
    return s && s->live && !list_.expired();
  }
  void Disconnect() {
    if (auto s = slot_.lock()) {
      s->live = false;
      if (auto l = list_.lock()) l->Erase(s.get());
    }
    slot_.reset();
    list_.reset();
  }

 private:
  std::weak_ptr<sdk_detail::SlotList> list_;
  std::weak_ptr<sdk_detail::SlotBase> slot_;
};

// The connections of one subscriber, taken off together.
class ConnectionSet {
 public:
  void Add(Connection c) { items_.push_back(std::move(c)); }
  void DisconnectAll() {
    std::vector<Connection> gone;
    gone.swap(items_);
  }
  bool empty() const { return items_.empty(); }

 private:
  std::vector<Connection> items_;
};

template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  SdkEvent() = default;
  SdkEvent(const SdkEvent&) = delete;
  SdkEvent& operator=(const SdkEvent&) = delete;
  ~SdkEvent() {
    for (auto& s : list_->slots) s->live = false;
  }

  // Subscribes `h`; keep the Connection for as long as the handler may be called.
  [[nodiscard]] Connection Add(Handler h) {
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(h);
    list_->slots.push_back(slot);
    return Connection(list_, slot);
  }

  // Calls every handler (see the rules at the top of this file).
  void Invoke(Args... args) const {
    const std::shared_ptr<sdk_detail::SlotList> keep = list_;  // the event may die in a handler
    const std::vector<std::shared_ptr<sdk_detail::SlotBase>> snapshot = keep->slots;
    for (const auto& s : snapshot)
      if (s->live) static_cast<Slot&>(*s).fn(args...);
  }

  int count() const { return static_cast<int>(list_->slots.size()); }

 private:
  struct Slot : sdk_detail::SlotBase {
    Handler fn;
  };
  std::shared_ptr<sdk_detail::SlotList> list_ = std::make_shared<sdk_detail::SlotList>();
};
