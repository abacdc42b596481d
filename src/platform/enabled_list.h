// The enabled components of one class, kept for the engine to walk (the cameras, the
// canvases, the world renderers). A component holds an EnabledList<T>::Entry, joins the
// list in OnEnable and leaves it in OnDisable; it leaves when it is destroyed, and a copy
// of it starts outside the list, so the component keeps the compiler's copy constructor
// and a field added to it later is copied with the rest.
//
//   class Camera : ... {
//     void OnEnable() override { listed_.Join(this); }
//     void OnDisable() override { listed_.Leave(); }
//     EnabledList<Camera>::Entry listed_;
//   };
//   for (Camera* c : EnabledList<Camera>::Members()) ...
//
// ListOrder::Joined keeps the members in the order they joined (a leave closes the gap);
// ListOrder::Any lets a leave move the last member into the gap, for a long list whose
// users sort it themselves.
#pragma once
#include <cstddef>
#include <vector>

enum class ListOrder { Joined, Any };

template <class T, ListOrder kOrder = ListOrder::Joined>
class EnabledList {
 public:
  class Entry {
   public:
    Entry() = default;
    Entry(const Entry&) {}
    Entry& operator=(const Entry&) { return *this; }
    ~Entry() { Leave(); }

    bool listed() const { return slot_ >= 0; }
    // Puts `owner`, the component holding this entry, at the end of the list (once).
    void Join(T* owner) {
      if (slot_ >= 0) return;
      slot_ = static_cast<int>(Members().size());
      List().push_back(owner);
      Entries().push_back(this);
    }
    void Leave() {
      if (slot_ < 0) return;
      const size_t at = static_cast<size_t>(slot_);
      auto& members = List();
      auto& entries = Entries();
      if constexpr (kOrder == ListOrder::Any) {
        members[at] = members.back();
        entries[at] = entries.back();
        entries[at]->slot_ = slot_;
        members.pop_back();
        entries.pop_back();
      } else {
        members.erase(members.begin() + at);
        entries.erase(entries.begin() + at);
        for (size_t i = at; i < entries.size(); ++i) entries[i]->slot_ = static_cast<int>(i);
      }
      slot_ = -1;
    }

   private:
    int slot_ = -1;  // place in the list; -1 outside it
  };

  // The members now, in the order above.
  static const std::vector<T*>& Members() { return List(); }

 private:
  static std::vector<T*>& List() {
    static std::vector<T*> members;
    return members;
  }
  static std::vector<Entry*>& Entries() {
    static std::vector<Entry*> entries;
    return entries;
  }
};
