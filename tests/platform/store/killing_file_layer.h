/*
 * Wraps SQLite's "unix" file layer so that writes and truncations are counted on their way to the
 * real file. SQLite calls open() for each file, which sets up a small shim with the real handle
 * right behind it and points SQLite at a table of forwarding functions. These find the real file
 * through inner() and of(). One countdown is shared by all files opened through the layer, so
 * database and journal writes count together. Call install() before opening the connection under
 * test; one opened earlier keeps its old layer and is not counted.
 */
#pragma once
// SQLite's own file layer with one change: once armed, the process kills itself (SIGKILL: no
// clean-up, no close) just before its n-th write to a file, as a crash at that moment would.
// Install it only in a forked child that is meant to die.

#include <signal.h>
#include <sqlite3.h>

namespace platform::testing {

class KillingFileLayer {
public:
    // Makes the layer SQLite's default for every connection opened from now on.
    static void install() {
        // SQLite keeps the pointer it is given and not a copy, so the layer must live as long as
        // the process.
        static sqlite3_vfs layer = [] {
            sqlite3_vfs copy = *real();
            copy.zName = "velmor-killing";
            // SQLite allocates this many bytes for each open file: room for the shim and for the
            // real layer's handle after it.
            copy.szOsFile = int(sizeof(File)) + real()->szOsFile;
            copy.xOpen = &open;
            copy.pNext = nullptr;
            return copy;
        }();
        sqlite3_vfs_register(&layer, 1);
    }
    // The n-th write (or truncation) from now, n >= 1, never happens: the process dies first.
    static void killBeforeWrite(int n) { writesLeft() = n; }

private:
    // base must stay the first member, because SQLite passes a sqlite3_file pointer that is cast
    // back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };

    static sqlite3_vfs* real() {
        static sqlite3_vfs* unix = sqlite3_vfs_find("unix");
        return unix;
    }
    static int& writesLeft() {
        static int left = 0;
        return left;
    }
    static void countWrite() {
        // Zero means not armed. With n = 3 the count drops to 2 and 1 as two writes pass, and
        // reaches 0 before the third.
        if (writesLeft() > 0 && --writesLeft() == 0) raise(SIGKILL);
    }
    static sqlite3_file* inner(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }
    static const sqlite3_io_methods& of(sqlite3_file* file) { return *inner(file)->pMethods; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        File* shim = reinterpret_cast<File*>(file);
        shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
        const int result = real()->xOpen(real(), name, shim->real, flags, outFlags);
        // SQLite calls xClose after a failed open if pMethods is set, so a null from the real
        // layer has to stay null.
        shim->base.pMethods = shim->real->pMethods ? &methods() : nullptr;
        return result;
    }

    static const sqlite3_io_methods& methods() {
        // The leading 3 is the interface version, which tells SQLite that the shared-memory and
        // fetch entries are present. The functions are matched by position, so keep their order.
        static const sqlite3_io_methods forwarding = {
            3,
            [](sqlite3_file* f) { return of(f).xClose(inner(f)); },
            [](sqlite3_file* f, void* data, int size, sqlite3_int64 offset) {
                return of(f).xRead(inner(f), data, size, offset);
            },
            [](sqlite3_file* f, const void* data, int size, sqlite3_int64 offset) {
                countWrite();
                return of(f).xWrite(inner(f), data, size, offset);
            },
            [](sqlite3_file* f, sqlite3_int64 size) {
                countWrite();
                return of(f).xTruncate(inner(f), size);
            },
            [](sqlite3_file* f, int flags) { return of(f).xSync(inner(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) { return of(f).xFileSize(inner(f), size); },
            [](sqlite3_file* f, int level) { return of(f).xLock(inner(f), level); },
            [](sqlite3_file* f, int level) { return of(f).xUnlock(inner(f), level); },
            [](sqlite3_file* f, int* out) { return of(f).xCheckReservedLock(inner(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return of(f).xFileControl(inner(f), op, arg); },
            [](sqlite3_file* f) { return of(f).xSectorSize(inner(f)); },
            [](sqlite3_file* f) { return of(f).xDeviceCharacteristics(inner(f)); },
            [](sqlite3_file* f, int region, int size, int extend, void volatile** memory) {
                return of(f).xShmMap(inner(f), region, size, extend, memory);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return of(f).xShmLock(inner(f), offset, n, flags);
            },
            [](sqlite3_file* f) { of(f).xShmBarrier(inner(f)); },
            [](sqlite3_file* f, int deleteFlag) { return of(f).xShmUnmap(inner(f), deleteFlag); },
            [](sqlite3_file* f, sqlite3_int64 offset, int size, void** data) {
                return of(f).xFetch(inner(f), offset, size, data);
            },
            [](sqlite3_file* f, sqlite3_int64 offset, void* data) {
                return of(f).xUnfetch(inner(f), offset, data);
            },
        };
        return forwarding;
    }
};

}  // namespace platform::testing
