#pragma once
// The one running instance of a type that free functions reach (time::now, store::getInt,
// scene::active, a component's routines): the engine puts its own there for its life and takes
// it away at its end. Outside a run nothing is current and get() gives nullptr.

namespace platform::core {

template <class T>
class Current {
  public:
    static T* get() { return slot(); }
    static void set(T* instance) { slot() = instance; }
    // Empties the slot only while `instance` is still the current one: an engine built later
    // may have put its own there.
    static void clear(const T* instance) {
        if (slot() == instance) slot() = nullptr;
    }

  private:
    static T*& slot() {
        static T* instance = nullptr;
        return instance;
    }
};

}  // namespace platform::core
