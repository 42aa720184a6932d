#pragma once
// Makes the writes done while it lives one commit, so that a crash keeps all of them or none:
// progress whose keys only make sense together (a level finished and the next one unlocked).
//
//     {
//         store::Transaction win;
//         store::setInt("levelFinished3", 1);
//         store::setInt("level4", 1);
//     }  // committed here
//
// Reads in the meantime see the writes. A transaction started inside another joins it. Leaving
// the scope by an exception keeps none of the writes. Do not hold one across a routine's wait:
// the store stays locked to other processes until it ends.

#include <exception>

namespace platform::store {

class PrefStore;

class Transaction {
public:
    // On the store that getInt and setInt use; with none, it does nothing.
    Transaction();
    // On this store, which must outlive the transaction.
    explicit Transaction(PrefStore& store);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

private:
    explicit Transaction(PrefStore* store);
    PrefStore* store_;
    int uncaughtAtStart_ = std::uncaught_exceptions();
};

}  // namespace platform::store
