#include "platform/store/transaction.h"

#include "platform/core/current.h"
#include "platform/store/pref_store.h"

namespace platform::store {

Transaction::Transaction() : Transaction(core::Current<PrefStore>::get()) {}

Transaction::Transaction(PrefStore& store) : Transaction(&store) {}

Transaction::Transaction(PrefStore* store) : store_(store) {
    if (store_) store_->beginTransaction();
}

Transaction::~Transaction() {
    if (store_) store_->endTransaction(std::uncaught_exceptions() == uncaughtAtStart_);
}

}  // namespace platform::store
