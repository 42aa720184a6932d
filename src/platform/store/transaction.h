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
// the store stays locked to other processes until it ends. Where the caller must know whether the
// writes were kept (to try again later), it ends the transaction with commit().

#include <exception>

namespace platform::store {

class PrefStore;

// Whether starting the transaction waits out another process's write lock (the store's busy
// timeout) or fails at once, for a retry inside a frame that must not stall.
enum class BusyWait { timeout, none };

class Transaction {
  public:
    // On the store that getInt and setInt use; with none, it does nothing.
    Transaction();
    explicit Transaction(BusyWait wait);
    // On this store, which must outlive the transaction.
    explicit Transaction(PrefStore& store);
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction();

    // Ends it now: true when every write of it is on disk (false with no store, or when it
    // joined another transaction that has already failed). Within another transaction, true
    // means nothing has failed so far; the outermost end decides.
    bool commit();

  private:
    Transaction(PrefStore* store, BusyWait wait);
    PrefStore* store_;
    bool ended_ = false;
    int uncaughtAtStart_ = std::uncaught_exceptions();
};

}  // namespace platform::store
