#include "platform/settings.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "platform/log.h"

namespace bb {

namespace {
constexpr int kTypeInt = 1;
constexpr int kTypeText = 2;
}  // namespace

Settings::Settings(const std::string& path) : path_(path) {
    if (path_.empty()) return;
    if (!open()) {
        moveAside("it could not be opened");
        if (!open()) {
            logf("settings: {} cannot be used; progress is kept in memory only this run", path_);
            closeDb();
        }
    }
}

Settings::~Settings() { closeDb(); }

void Settings::closeDb() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (erase_) sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Settings::open() {
    closeDb();
    values_.clear();
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        closeDb();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with full sync: a committed write is on disk before the call returns, and a
    // kill at any moment leaves the last committed state.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
    if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK) {
        closeDb();
        return false;
    }
    if (sqlite3_prepare_v2(db_, "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                                "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &erase_, nullptr) != SQLITE_OK) {
        closeDb();
        return false;
    }
    if (!loadAll()) {
        closeDb();
        return false;
    }
    return true;
}

bool Settings::loadAll() {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM settings", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        int type = sqlite3_column_int(st, 1);
        if (type == kTypeInt && sqlite3_column_type(st, 2) == SQLITE_INTEGER) {
            values_[key] = static_cast<int64_t>(sqlite3_column_int64(st, 2));
        } else if (type == kTypeText && sqlite3_column_type(st, 2) == SQLITE_TEXT) {
            const unsigned char* v = sqlite3_column_text(st, 2);
            values_[key] = std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        }
        // Anything else was not written by us: it reads as absent.
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

void Settings::moveAside(const std::string& why) {
    closeDb();
    namespace fs = std::filesystem;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::string aside = path_ + ".unreadable-" + std::to_string(stamp);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec2;
        if (fs::exists(path_ + suffix, ec2)) fs::rename(path_ + suffix, aside + suffix, ec2);
    }
    recovered_ = true;
    if (ec)
        logf("settings: {} is not a readable store ({}) and could not be moved aside: {}", path_, why, ec.message());
    else
        logf("settings: {} is not a readable store ({}); moved to {} and starting fresh", path_, why, aside);
}

int Settings::getInt(std::string_view key, int absent) const {
    auto it = values_.find(key);
    if (it == values_.end()) return absent;
    if (auto* v = std::get_if<int64_t>(&it->second)) return static_cast<int>(*v);
    return absent;
}

std::string Settings::getText(std::string_view key, std::string_view absent) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(absent);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(absent);
}

bool Settings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }
bool Settings::hasInt(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<int64_t>(it->second);
}
bool Settings::hasText(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

void Settings::setInt(std::string_view key, int value) {
    Value v = static_cast<int64_t>(value);
    write(key, &v);
    values_[std::string(key)] = v;
}

void Settings::setText(std::string_view key, std::string_view value) {
    Value v = std::string(value);
    write(key, &v);
    values_[std::string(key)] = v;
}

void Settings::deleteKey(std::string_view key) {
    write(key, nullptr);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

void Settings::write(std::string_view key, const Value* v) {
    if (!db_) return;
    sqlite3_stmt* st = v ? upsert_ : erase_;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (v) {
        if (auto* i = std::get_if<int64_t>(v)) {
            sqlite3_bind_int(st, 2, kTypeInt);
            sqlite3_bind_int64(st, 3, *i);
        } else {
            const std::string& s = std::get<std::string>(*v);
            sqlite3_bind_int(st, 2, kTypeText);
            sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
    }
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) logf("settings: could not store \"{}\": {}", key, sqlite3_errmsg(db_));
}

}  // namespace bb
