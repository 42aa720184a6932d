/*
 * Pairs a beginTransaction on the store with one endTransaction, made by commit() or else by the
 * destructor; without a store both do nothing.
 */
#include "platform/store/transaction.h"

#include "platform/core/current.h"
#include "platform/store/pref_store.h"

namespace platform::store {

Transaction::Transaction() : Transaction(BusyWait::timeout) {}

Transaction::Transaction(BusyWait wait) : Transaction(core::Current<PrefStore>::get(), wait) {}

Transaction::Transaction(PrefStore& store) : Transaction(&store, BusyWait::timeout) {}

Transaction::Transaction(PrefStore* store, BusyWait wait) : store_(store) {
    if (store_) store_->beginTransaction(wait == BusyWait::timeout);
}

Transaction::~Transaction() {
    // Comparing counts, not testing for zero, lets a transaction opened during stack unwinding
    // still commit.
    if (store_ && !ended_) store_->endTransaction(std::uncaught_exceptions() == uncaughtAtStart_);
}

bool Transaction::commit() {
    if (!store_ || ended_) return false;
    ended_ = true;
    return store_->endTransaction(true);
}

}  // namespace platform::store
