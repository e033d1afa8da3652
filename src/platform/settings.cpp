/*
 * Keeps integer and text values by key in memory and stores changes in a SQLite file. The
 * constructor opens the file for writing, checks it and loads it; failing that, it moves an
 * unreadable file aside, reads it without writing, or goes on in memory. The getters answer from
 * values_ alone. A change enters pending_ first, then write() reopens the file if needed and
 * flushPending() stores what waits, dropping an entry only once SQLite has taken it. When
 * unusable_ is set, changes live in values_ only and the file is left alone.
 */
#include "platform/settings.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/log.h"

namespace bb {

namespace {
// These numbers are stored in the type column of every row, so changing them would make existing
// rows read as absent.
constexpr int kTypeInt = 1;
constexpr int kTypeText = 2;
int gLockWaitMs = 2000;

bool isNotAStore(int code) {
    // Extended codes carry the primary code in their low byte: 261, a busy code, gives 261 & 0xFF
    // = 5, which is SQLITE_BUSY.
    int primary = code & 0xFF;
    // SQLITE_ERROR at set-up means a database whose settings table is not ours.
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR;
}

bool isLocked(int code) {
    int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string codeText(int code) {
    if (isLocked(code)) return "another program holds it locked";
    return sqlite3_errstr(code);
}

// "file:" URI of a path, every byte outside the unreserved set escaped.
std::string fileUri(const std::string& path) {
    std::string out = "file:";
    // An unescaped "?" or "#" in a folder name would end the path part of the URI. "/a b?.db"
    // becomes "file:/a%20b%3F.db". The bytes are taken as unsigned, as std::isalnum requires.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else out += fmt::format("%{:02X}", c);
    }
    return out;
}

// Values are held as 64 bits but handed out as int. A stored 3000000000 counts as absent instead
// of being cut to another number.
bool inInt32(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}
}  // namespace

void Settings::setLockWaitMs(int ms) { gLockWaitMs = ms; }

Settings::Settings(const std::string& path) : path_(path) {
    // With no path the object works in memory alone: no file is opened and write() returns at
    // once.
    if (path_.empty()) return;
    int code = SQLITE_OK;
    Outcome o = openWritable(code);
    if (o == Outcome::NotAStore) {
        const std::string why = codeText(code);
        // Once the old file is out of the way, the same call creates a new one. Its result
        // replaces both o and code, so the branches below judge the second try.
        if (moveAside(why)) o = openWritable(code);
        else {
            // Not a store, and it cannot be moved: nothing on it to keep, nothing to write to.
            logf("settings: {} is not a readable store ({}) and cannot be moved aside; progress is kept in memory "
                 "this run",
                 path_, why);
            return;
        }
    }
    if (o == Outcome::Ok) {
        writable_ = true;
        return;
    }
    std::error_code ec;
    // No file means there is nothing to read. Changes gather in pending_, and each later write()
    // tries to open again.
    if (!std::filesystem::exists(path_, ec)) {
        logf("settings: {} cannot be created ({}); progress is kept in memory and written when it can be", path_,
             codeText(code));
        return;
    }
    // The read values are served from memory while changes wait in pending_, as unusable_ stays
    // empty when this succeeds.
    if (openReadOnly()) {
        logf("settings: {} cannot be written ({}); progress is read from it, and changes are kept in memory and "
             "written when it can be",
             path_, codeText(code));
        return;
    }
    if (unusable_.empty()) unusable_ = path_ + " cannot be read (" + codeText(code) + ")";
    logf("settings: {}", unusable_);
}

Settings::~Settings() {
    // A last try for changes that waited in memory; what still cannot be written is said.
    if (!pending_.empty() && unusable_.empty()) {
        int code = SQLITE_OK;
        // When the file was not writable so far, it is opened once more here. pending_ is not
        // empty, so this open neither waits for a lock nor reloads the values.
        if (writable_ || openWritable(code) == Outcome::Ok) flushPending();
        if (!pending_.empty())
            logf("settings: {} change(s) could not be written to {} and are lost", pending_.size(), path_);
    }
    closeDb();
}

// The statements go first, because sqlite3_close refuses to close a connection that still has
// unfinalized ones. The pointers are nulled so that a second call does nothing.
void Settings::closeDb() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (erase_) sqlite3_finalize(erase_);
    upsert_ = erase_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

Settings::Outcome Settings::openWritable(int& code) {
    closeDb();
    // True only while nothing has been loaded or changed. A retry must skip the loading below,
    // which would replace values_ and lose changes the file does not have yet.
    const bool first = !writable_ && values_.empty() && pending_.empty();
    // The caller reads the error code from the connection before this closes it. The kind of error
    // decides whether the constructor may move the file aside.
    auto failed = [&](int rc) {
        code = rc;
        closeDb();
        return isNotAStore(rc) ? Outcome::NotAStore : Outcome::CannotWrite;
    };
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails, and it has to be closed
        // all the same.
        closeDb();
        code = rc;
        return Outcome::CannotWrite;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A retry after a failure never holds up the game waiting for a lock.
    sqlite3_busy_timeout(db_, first ? gLockWaitMs : 0);
    // WAL with full sync: a committed write is on disk before the call returns, and a
    // kill at any moment leaves the last committed state.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";
    if ((rc = sqlite3_exec(db_, setup, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        // A read-only or full disk fails here too, as SQLITE_ERROR's cousins; only the
        // kinds that mean "not a store" may move the file.
        int ext = sqlite3_extended_errcode(db_);
        // A plain SQLITE_ERROR counts as not a store. On a read-only database it is turned into
        // SQLITE_READONLY, which gives CannotWrite, so the file stays where it is.
        return failed(ext == SQLITE_ERROR && sqlite3_db_readonly(db_, "main") == 1 ? SQLITE_READONLY : ext);
    }
    if (first) {
        sqlite3_stmt* st = nullptr;
        if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr)) != SQLITE_OK) return failed(rc);
        rc = sqlite3_step(st);
        // A sound database gives the single row "ok"; other text describes damage and is treated
        // as SQLITE_CORRUPT. The text belongs to the statement, so it is compared before the
        // finalize. A step that fails keeps its own code, so a lock is not taken for damage.
        bool healthy = rc == SQLITE_ROW && sqlite3_column_text(st, 0) &&
                       std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
        sqlite3_finalize(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return failed(rc);
        if (!healthy) return failed(SQLITE_CORRUPT);
    }
    // Both statements are prepared once and reused by writeNow(). The insert overwrites the type
    // along with the value, so a key can change from number to text.
    if ((rc = sqlite3_prepare_v2(db_, "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
                                      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                                 -1, &upsert_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db_, "DELETE FROM settings WHERE key = ?1", -1, &erase_, nullptr)) != SQLITE_OK)
        return failed(rc);
    if (first) {
        values_.clear();
        if (!loadAll(db_)) return failed(sqlite3_extended_errcode(db_));
    }
    return Outcome::Ok;
}

bool Settings::openReadOnly() {
    // The first attempt opens the file normally and the second as immutable, which uses no locks
    // and no side files.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        int rc = attempt == 0 ? sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr)
                              // A folder where SQLite cannot place its lock files: read the file as it lies.
                              : sqlite3_open_v2((fileUri(path_) + "?immutable=1").c_str(), &db,
                                                SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        bool ok = false;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, gLockWaitMs);
            values_.clear();
            ok = loadAll(db);
            rc = ok ? SQLITE_OK : sqlite3_extended_errcode(db);
        }
        sqlite3_close(db);
        if (ok) return true;
        // Rows read before a failure are dropped, so a half-read file does not pass for the
        // player's settings.
        values_.clear();
        // A locked file does not get the immutable attempt, which would ignore the lock and could
        // read it in the middle of a change. Setting unusable_ also keeps later writes away from
        // it.
        if (isLocked(rc)) {
            unusable_ = path_ + " is locked by another program (is the game already running?)";
            return false;
        }
        if (attempt == 1) {
            if ((rc & 0xFF) == SQLITE_CANTOPEN || (rc & 0xFF) == SQLITE_PERM || (rc & 0xFF) == SQLITE_AUTH)
                unusable_ = path_ + " cannot be read (" + std::strerror(EACCES) + ")";
            else
                unusable_ = path_ + " cannot be read (" + sqlite3_errstr(rc) + ")";
        }
    }
    return false;
}

bool Settings::loadAll(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &st, nullptr) != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        // The length comes from SQLite, so a key with a zero byte inside is kept whole.
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        int type = sqlite3_column_int(st, 1);
        // Both the type column and the way SQLite holds the value must agree. A row marked as a
        // number but holding text is skipped.
        if (type == kTypeInt && sqlite3_column_type(st, 2) == SQLITE_INTEGER) {
            values_[key] = static_cast<int64_t>(sqlite3_column_int64(st, 2));
        } else if (type == kTypeText && sqlite3_column_type(st, 2) == SQLITE_TEXT) {
            const unsigned char* v = sqlite3_column_text(st, 2);
            values_[key] = std::string(reinterpret_cast<const char*>(v), static_cast<size_t>(sqlite3_column_bytes(st, 2)));
        }
        // Anything else was not written by us: it reads as absent.
    }
    sqlite3_finalize(st);
    // Only SQLITE_DONE means all rows were seen; a lock or read error partway gives false.
    return rc == SQLITE_DONE;
}

bool Settings::moveAside(const std::string& why) {
    // The connection must be closed before its file gets another name.
    closeDb();
    namespace fs = std::filesystem;
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string base = path_ + ".unreadable-" + std::to_string(stamp);
    // A hard link never replaces an existing name: two starts in one second keep both files.
    std::string aside;
    int err = 0;
    // Only a name already taken leads to another try: the base name first, then base-2, up to
    // base-999. Other errors would be the same for each name.
    for (int n = 1; n < 1000; ++n) {
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        if (::link(path_.c_str(), candidate.c_str()) == 0) {
            aside = candidate;
            break;
        }
        err = errno;
        if (err != EEXIST) break;
    }
    // Until the unlink the file has both names. If the old one cannot be removed, the new one is
    // taken away again and the store stays as it was.
    if (aside.empty() || ::unlink(path_.c_str()) != 0) {
        if (!aside.empty()) ::unlink(aside.c_str());
        logf("settings: {} is not a readable store ({}) and could not be moved aside: {}", path_, why,
             std::strerror(aside.empty() ? err : errno));
        return false;
    }
    // The log and its index follow the file. Left behind, they would lie beside the new database
    // under its name, and commits still in the log would be parted from the old one.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec;
        if (fs::exists(path_ + suffix, ec) && !fs::exists(aside + suffix, ec)) fs::rename(path_ + suffix, aside + suffix, ec);
    }
    recovered_ = true;
    logf("settings: {} is not a readable store ({}); moved to {} and starting fresh", path_, why, aside);
    return true;
}

int Settings::getInt(std::string_view key, int absent) const {
    auto it = values_.find(key);
    if (it == values_.end()) return absent;
    // A key that holds text, or a number too large for int, gives the fallback, in step with
    // hasInt().
    if (auto* v = std::get_if<int64_t>(&it->second); v && inInt32(*v)) return static_cast<int>(*v);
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
    if (it == values_.end()) return false;
    auto* v = std::get_if<int64_t>(&it->second);
    return v && inInt32(*v);
}
bool Settings::hasText(std::string_view key) const {
    auto it = values_.find(key);
    return it != values_.end() && std::holds_alternative<std::string>(it->second);
}

void Settings::setInt(std::string_view key, int value) {
    Value v = static_cast<int64_t>(value);
    // The store is tried first, but its result does not matter here: values_ takes the new value
    // either way, so a getter sees it at once.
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
    if (path_.empty() || !unusable_.empty()) return;
    // One entry per key: a newer change replaces one that still waits. A deletion is kept as an
    // empty optional, so it reaches the file too.
    if (v) pending_[std::string(key)] = *v;
    else pending_[std::string(key)] = std::nullopt;
    if (!writable_) {
        int code = SQLITE_OK;
        // The change stays in pending_, and the next write() tries again with all that has
        // gathered.
        if (openWritable(code) != Outcome::Ok) return;  // still kept; said once at open
        writable_ = true;
        logf("settings: {} can be written again; the changes kept in memory are stored", path_);
    }
    flushPending();
}

bool Settings::flushPending() {
    writable_ = true;
    // Stops at the first failure and keeps that entry and those after it. Entries already stored
    // are gone from pending_, so they are not written twice.
    for (auto it = pending_.begin(); it != pending_.end();) {
        const Value* v = it->second ? &*it->second : nullptr;
        if (!writeNow(it->first, v)) {
            if (!failingLogged_)
                logf("settings: could not store \"{}\": {}; changes are kept in memory and written when it can be",
                     it->first, sqlite3_errmsg(db_));
            failingLogged_ = true;
            // While writes fail, a locked file is no longer waited for, so each further change
            // returns quickly. The normal wait comes back once everything is stored.
            sqlite3_busy_timeout(db_, 0);
            return false;
        }
        it = pending_.erase(it);
    }
    if (failingLogged_) {
        logf("settings: {} can be written again; the changes kept in memory are stored", path_);
        failingLogged_ = false;
        sqlite3_busy_timeout(db_, gLockWaitMs);
    }
    return true;
}

bool Settings::writeNow(std::string_view key, const Value* v) {
    if (!db_) return false;
    sqlite3_stmt* st = v ? upsert_ : erase_;
    // A statement that has been stepped must be reset before it takes new bindings.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not outlive the call.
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
    // No transaction is opened around this, so each change commits by itself. Deleting a key the
    // table does not have also ends in SQLITE_DONE, so such an entry does not stay in pending_.
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
}

}  // namespace bb
