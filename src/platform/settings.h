// The persistent key-value settings store (integer and text values).
//
// Backed by SQLite in <data dir>/settings.db. Every write is one committed
// transaction, durable before the call returns, so a value written survives a
// crash or kill at any later moment. Reads come from an in-memory copy. A value
// stored with the other type, or an integer outside the 32-bit range, reads as
// absent. Keys and values only ever reach SQL as bound parameters.
//
// Progress is never thrown away while it is healthy. Only a file SQLite reports as
// not a database, or one that fails its integrity check, is moved aside
// ("settings.db.unreadable-<time>[-n]", never over an earlier one) and the store
// starts empty. A store that is locked, read-only or on a full disk is read as it
// is; changes then live in memory, are retried at each later write, and one log
// line says so. A store that exists but cannot be read at all is unusable: the
// game says why and does not start, so it never plays over a child's progress.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace bb {

class Settings {
public:
    // An empty path keeps everything in memory (tests, and runs without a data dir).
    explicit Settings(const std::string& path = "");
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    int getInt(std::string_view key, int absent = 0) const;
    std::string getText(std::string_view key, std::string_view absent = "") const;
    bool hasKey(std::string_view key) const;
    bool hasInt(std::string_view key) const;
    bool hasText(std::string_view key) const;
    void setInt(std::string_view key, int value);
    void setText(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);

    const std::string& path() const { return path_; }
    // True when the file on disk was not a store (or a damaged one) and was moved aside at open.
    bool recoveredFromBadFile() const { return recovered_; }
    // True while changes cannot reach the disk (locked, read-only, full): they are kept
    // in memory and written at the next write that gets through.
    bool writesPending() const { return !pending_.empty() || (!path_.empty() && !writable_); }
    // Empty when the store can be used; otherwise why the saved progress cannot be read.
    const std::string& unusableReason() const { return unusable_; }
    size_t size() const { return values_.size(); }
    // How long an open waits for another program's lock (tests shorten it).
    static void setLockWaitMs(int ms);

private:
    using Value = std::variant<int64_t, std::string>;
    enum class Outcome { Ok, NotAStore, CannotWrite, CannotRead };
    Outcome openWritable(int& sqliteCode);
    bool openReadOnly();
    bool loadAll(sqlite3* db);
    void closeDb();
    bool moveAside(const std::string& why);
    void write(std::string_view key, const Value* v);  // nullptr deletes
    bool writeNow(std::string_view key, const Value* v);
    bool flushPending();

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    bool writable_ = false;
    bool recovered_ = false;
    bool failingLogged_ = false;
    std::string unusable_;
    std::map<std::string, Value, std::less<>> values_;
    std::map<std::string, std::optional<Value>, std::less<>> pending_;  // nullopt deletes
};

}  // namespace bb
