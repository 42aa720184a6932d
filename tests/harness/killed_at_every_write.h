#pragma once
// Writes that belong together, checked against a kill at every moment: a forked child does its
// part and dies just before SQLite's n-th write to the store's files, for n = 1, 2, ... until a
// child gets through, and after each child the test reads the store it left.

#include <functional>
#include <string_view>

#include "platform/store/pref_store.h"

namespace testing_support {

// In the child, with the killing file layer installed and the game's temporary folders (the
// harness's store among them) in a folder that outlives it. It arms the layer with
// KillingFileLayer::killBeforeWrite(n) where its counted writes begin, and ends the child with
// _exit while its game is still up (leaving the game's scope would remove the store): status 0
// when it got through as it should.
using ChildToKill = std::function<void(int n)>;
// The store the n-th child left; `finished` when that child got through without being killed.
using StoreLeft = std::function<void(platform::store::PrefStore& store, int n, bool finished)>;

// Fails the test when the `most`-th child still has not got through; `what` names what the
// children do ("its win").
void killAtEveryWrite(std::string_view what, int most, const ChildToKill& child,
                      const StoreLeft& check);

}  // namespace testing_support
