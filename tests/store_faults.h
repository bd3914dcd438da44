#pragma once
// What keeps a settings store from being written, made real for a test: the
// file read-only, the store held by another program, the disk full.
#include <sqlite3.h>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace tg::test {

// Makes a file read-only for everyone, root included, until destroyed.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::filesystem::path file) : file_(std::move(file))
    {
        std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                std::filesystem::perms::others_read);
#ifndef _WIN32
        // Root writes whatever the permissions say; the immutable flag stops it too.
        if (geteuid() == 0)
            setImmutable(true);
#endif
    }
    ~ReadOnlyFile()
    {
#ifndef _WIN32
        if (immutable_)
            setImmutable(false);
#endif
        std::filesystem::permissions(file_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool writable() const
    {
#ifdef _WIN32
        // The read-only attribute holds every user, administrators included.
        return std::ofstream(file_, std::ios::in | std::ios::out | std::ios::binary).is_open();
#else
        const int fd = open(file_.c_str(), O_WRONLY);
        if (fd >= 0)
            close(fd);
        return fd >= 0;
#endif
    }

private:
#ifndef _WIN32
    void setImmutable(bool on)
    {
        const int fd = open(file_.c_str(), O_RDONLY);
        int flags = 0;
        if (fd < 0 || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
            if (fd >= 0)
                close(fd);
            return;
        }
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        immutable_ = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0 && on;
        close(fd);
    }
#endif

    std::filesystem::path file_;
    bool immutable_ = false;
};

// Another program holding the store: a write transaction of its own, open
// until destroyed. The program's own writes wait for it, then give up.
class HeldStore {
public:
    explicit HeldStore(const std::filesystem::path& file)
    {
        if (sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error("Cannot hold the store " + file.string() + ": " + sqlite3_errmsg(db_));
    }
    ~HeldStore()
    {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    HeldStore(const HeldStore&) = delete;
    HeldStore& operator=(const HeldStore&) = delete;

private:
    sqlite3* db_ = nullptr;
};

// A full disk as SQLite meets it: while this lives, every file SQLite opens
// in this process writes nothing and answers SQLITE_FULL, as the system's
// ENOSPC becomes in SQLite's own file layer. Reading works as before.
class FullDisk {
public:
    FullDisk()
    {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "tilegrove-full-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.pAppData = this;
        vfs_.xOpen = &FullDisk::open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FullDisk()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(real_, 1);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    // Our file, followed by the real one's bytes.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* realOf(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* self = static_cast<FullDisk*>(vfs->pAppData);
        auto* ours = reinterpret_cast<File*>(file);
        ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
        ours->base.pMethods = nullptr;
        const int rc = self->real_->xOpen(self->real_, name, ours->real, flags, outFlags);
        if (rc == SQLITE_OK && ours->real->pMethods != nullptr)
            ours->base.pMethods = &methods();
        return rc;
    }

    static const sqlite3_io_methods& methods()
    {
        static const sqlite3_io_methods forwarding = {
            1,
            [](sqlite3_file* f) { return realOf(f)->pMethods->xClose(realOf(f)); },
            [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
                return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
            },
            [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; },
            [](sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); },
            [](sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); },
            [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); },
            [](sqlite3_file* f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); },
            [](sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); },
            [](sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
            [](sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
        };
        return forwarding;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

} // namespace tg::test
