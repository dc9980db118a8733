/*
 * Registers a changed copy of SQLite's default VFS as the new default, so databases opened
 * afterwards without naming a VFS pass through it. Each opened file is a small wrapper with the
 * real file right behind it in the same memory. Its methods hand calls on to the real file, except
 * that writes and size hints first check the full flag. They find that flag through a static
 * pointer, because SQLite's callbacks are plain functions. Create the object before opening a
 * database, and destroy it after the last one is closed.
 */
#pragma once
// A disk that fills up on demand: while a FullDisk is alive, SQLite's default file layer is
// wrapped, and while full() is set every write and growth of a database or journal fails with
// SQLITE_FULL, as on a disk with no space left. Reads and everything else pass through.

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace sr::test {

// One instance at a time: the constructor overwrites the shared pointer and the destructor clears
// it. Open files point into methods_, so the object must outlive them.
class FullDisk {
  public:
    FullDisk() {
        // A null name asks for the current default, which must be fetched before this wrapper
        // takes that place.
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "skyramp-full-disk";
        // SQLite allocates this many bytes per file, so it must cover the wrapper and the real
        // file's state. With 8-byte pointers File takes 16 bytes and the real part starts at
        // offset 16.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &open;
        instance() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // Registering a known VFS again with 1 only makes it the default once more.
        sqlite3_vfs_register(real_, 1);
        instance() = nullptr;
    }
    // SQLite keeps the address of vfs_, and pAppData points at this object, so a copy would still
    // be tied to the original.
    FullDisk(const FullDisk&) = delete;

    // Switching does not reset refused(), which counts over the object's whole life.
    void set_full(bool full) { full_ = full; }
    bool full() const { return full_; }
    // Writes refused since the disk filled.
    int refused() const { return refused_; }

  private:
    // base must come first: SQLite sees only a sqlite3_file pointer, and real() casts that same
    // address back to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static FullDisk*& instance() {
        static FullDisk* d = nullptr;
        return d;
    }
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags,
                    int* out_flags) {
        auto* self = static_cast<FullDisk*>(vfs->pAppData);
        auto* f = reinterpret_cast<File*>(file);
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        // SQLite calls xClose after a failed open if pMethods is set, so it stays null until the
        // real file has methods.
        f->base.pMethods = nullptr;
        // The real VFS gets its own pointer, and so its own pAppData, not the one replaced in the
        // copy.
        int rc = self->real_->xOpen(self->real_, name, f->real, flags, out_flags);
        // Tests the methods, not rc, because a file whose open failed may still need closing.
        if (f->real->pMethods) {
            // Starts from the real table to keep its version. The copy is shared by the open
            // files, while forwarding goes through each file's own table.
            self->methods_ = *f->real->pMethods;
            self->real_methods_ = f->real->pMethods;
            self->methods_.xClose = [](sqlite3_file* x) { return real(x)->pMethods->xClose(real(x)); };
            self->methods_.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
                return real(x)->pMethods->xRead(real(x), b, n, o);
            };
            self->methods_.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
                // Refuses before the real file is touched, so its contents stay as they were.
                if (instance()->full_) return instance()->refuse();
                return real(x)->pMethods->xWrite(real(x), b, n, o);
            };
            // Passed on even while full, since cutting a file shorter needs no space.
            self->methods_.xTruncate = [](sqlite3_file* x, sqlite3_int64 n) {
                return real(x)->pMethods->xTruncate(real(x), n);
            };
            self->methods_.xSync = [](sqlite3_file* x, int fl) {
                return real(x)->pMethods->xSync(real(x), fl);
            };
            self->methods_.xFileSize = [](sqlite3_file* x, sqlite3_int64* n) {
                return real(x)->pMethods->xFileSize(real(x), n);
            };
            self->methods_.xLock = [](sqlite3_file* x, int l) {
                return real(x)->pMethods->xLock(real(x), l);
            };
            self->methods_.xUnlock = [](sqlite3_file* x, int l) {
                return real(x)->pMethods->xUnlock(real(x), l);
            };
            self->methods_.xCheckReservedLock = [](sqlite3_file* x, int* r) {
                return real(x)->pMethods->xCheckReservedLock(real(x), r);
            };
            self->methods_.xFileControl = [](sqlite3_file* x, int op, void* a) {
                // Growing a file in advance is a write too.
                if (op == SQLITE_FCNTL_SIZE_HINT && instance()->full_) return instance()->refuse();
                return real(x)->pMethods->xFileControl(real(x), op, a);
            };
            self->methods_.xSectorSize = [](sqlite3_file* x) {
                return real(x)->pMethods->xSectorSize(real(x));
            };
            self->methods_.xDeviceCharacteristics = [](sqlite3_file* x) {
                return real(x)->pMethods->xDeviceCharacteristics(real(x));
            };
            self->methods_.xShmMap = [](sqlite3_file* x, int pg, int sz, int ext,
                                        void volatile** p) {
                return real(x)->pMethods->xShmMap(real(x), pg, sz, ext, p);
            };
            self->methods_.xShmLock = [](sqlite3_file* x, int o, int n, int fl) {
                return real(x)->pMethods->xShmLock(real(x), o, n, fl);
            };
            self->methods_.xShmBarrier = [](sqlite3_file* x) {
                real(x)->pMethods->xShmBarrier(real(x));
            };
            self->methods_.xShmUnmap = [](sqlite3_file* x, int d) {
                return real(x)->pMethods->xShmUnmap(real(x), d);
            };
            // The two fetch entries belong to version 3 of the table, so SQLite leaves them alone
            // once the version is capped at 2 below.
            self->methods_.xFetch = [](sqlite3_file* x, sqlite3_int64 o, int n, void** p) {
                return real(x)->pMethods->xFetch(real(x), o, n, p);
            };
            self->methods_.xUnfetch = [](sqlite3_file* x, sqlite3_int64 o, void* p) {
                return real(x)->pMethods->xUnfetch(real(x), o, p);
            };
            // One version of the methods: no memory mapping, so every write goes through xWrite.
            if (self->methods_.iVersion > 2) self->methods_.iVersion = 2;
            f->base.pMethods = &self->methods_;
        }
        return rc;
    }
    // Counts the refusal and returns the code that SQLite reports as a full disk.
    int refuse() {
        ++refused_;
        return SQLITE_FULL;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    const sqlite3_io_methods* real_methods_ = nullptr;
    std::atomic<bool> full_{false};
    std::atomic<int> refused_{0};
};

}  // namespace sr::test
