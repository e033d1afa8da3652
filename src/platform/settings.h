// The persistent key-value settings store (integer and text values).
//
// Backed by SQLite in <data dir>/settings.db. Every write is one committed
// transaction, durable before the call returns, so a value written survives a
// crash or kill at any later moment. Reads come from an in-memory copy. A file
// that is not a readable store is moved aside ("settings.db.unreadable-<time>")
// with a log line, and the game starts with an empty store. A value stored with the
// other type reads as absent. Keys and values only ever reach SQL as bound
// parameters.
#pragma once
#include <cstdint>
#include <map>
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
    // True when the file on disk could not be read and was moved aside at open.
    bool recoveredFromBadFile() const { return recovered_; }
    size_t size() const { return values_.size(); }

private:
    using Value = std::variant<int64_t, std::string>;
    bool open();
    bool loadAll();
    void closeDb();
    void moveAside(const std::string& why);
    void write(std::string_view key, const Value* v);  // nullptr deletes

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    bool recovered_ = false;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace bb
