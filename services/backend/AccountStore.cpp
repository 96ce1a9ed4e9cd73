/*
 * Runs the account and session operations through eight SQLite statements prepared at Open. Each
 * operation locks mutex_, binds its values, steps the statement and copies out what it needs,
 * while ResetOnExit makes the statement ready for its next use. ReadRecord is the shared path from
 * a row to a PlayerData, whose lists are stored as JSON text. Expected outcomes such as an unknown
 * id are returned, whereas database failures are thrown through Fail; Open turns them into its
 * error text.
 */
#include "services/backend/AccountStore.h"

#include <sqlite3.h>

#include <limits>
#include <stdexcept>

namespace services::backend {

namespace {

// Executed at every Open, so each statement must tolerate objects that already exist; editing a
// column here does not alter a table already in a file. AUTOINCREMENT keeps the id of a deleted
// account from being given out again. NOCASE folds only the ASCII letters, so that is how far two
// e-mails may differ in case and still collide. The index on expires_at serves the sweep in
// AddSession.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
    id            INTEGER PRIMARY KEY AUTOINCREMENT,
    username      TEXT NOT NULL,
    email         TEXT NOT NULL UNIQUE COLLATE NOCASE,
    role          TEXT NOT NULL,
    password_hash TEXT NOT NULL,
    coins         INTEGER NOT NULL,
    points        INTEGER NOT NULL,
    owned_items   TEXT NOT NULL,
    equip_items   TEXT NOT NULL,
    skins         TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS sessions (
    token_hash    BLOB PRIMARY KEY,
    account_id    INTEGER NOT NULL REFERENCES accounts (id),
    expires_at    INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions (expires_at);
)sql";

// ReadRecord reads these by position, id being 0 and skins 9, so a change of order or number here
// must be made there too.
constexpr const char* kColumns =
    "id, username, email, role, password_hash, coins, points, owned_items, equip_items, skins";

// Copies SQLite's message into the exception at once. That has to happen before another call on
// the connection replaces it, including the reset that runs while the exception unwinds.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

std::string Text(sqlite3_stmt* statement, int column) {
    // The text is fetched before its length, because sqlite3_column_bytes then reports the size of
    // that same UTF-8 form. SQL NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

// {0, 0, 0} is stored as [0,0,0] and an empty list as [], so the NOT NULL columns always receive a
// value.
template <typename List> std::string ListText(const List& list) {
    return nlohmann::json(list).dump();
}

template <typename List> List ParseList(const std::string& text) {
    // The false argument turns off parse exceptions; malformed text yields a discarded value,
    // which is reported below like any other text that is not an array.
    const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() || !value.is_array())
        throw std::runtime_error("a stored list is damaged");
    return value.get<List>();
}

} // namespace

// A prepared statement that is reset after every use.
struct AccountStore::Statement {
    Statement(sqlite3* db, const std::string& sql) : db(db) {
        // PERSISTENT tells SQLite that the statement will be kept and reused for long. If
        // preparing fails, the handle stays null, so the exception leaves nothing to finalize
        // although the destructor will not run.
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &handle, nullptr) != SQLITE_OK)
            Fail(db, "preparing a statement");
    }
    ~Statement() { sqlite3_finalize(handle); }

    void BindText(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, which is why callers may
        // pass temporaries such as the result of ListText.
        if (sqlite3_bind_text(handle, index, text.data(), int(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(db, "binding a value");
    }
    void BindBlob(int index, const std::string& bytes) {
        if (sqlite3_bind_blob(handle, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(db, "binding a value");
    }
    void BindInt(int index, int64_t value) {
        if (sqlite3_bind_int64(handle, index, value) != SQLITE_OK)
            Fail(db, "binding a value");
    }
    int Step() { return sqlite3_step(handle); }

    sqlite3* db;
    sqlite3_stmt* handle = nullptr;
};

namespace {
// Resets a statement whichever way the use of it ends.
struct ResetOnExit {
    sqlite3_stmt* handle;
    ~ResetOnExit() {
        sqlite3_reset(handle);
        sqlite3_clear_bindings(handle);
    }
};
} // namespace

std::unique_ptr<AccountStore> AccountStore::Open(const std::string& path, std::string& error) {
    std::unique_ptr<AccountStore> store(new AccountStore());
    // NOMUTEX turns off SQLite's own locking of the connection, so mutex_ is what keeps two
    // threads from using it at once.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &store->db_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails. It carries the message, and
        // the store's destructor closes it on return.
        error = "cannot open the database " + path + ": " +
                (store->db_ ? sqlite3_errmsg(store->db_) : "out of memory");
        return nullptr;
    }
    try {
        // Set first, so that the WAL switch and the schema setup also wait up to 5000 ms for a
        // lock held by another connection.
        sqlite3_busy_timeout(store->db_, 5000);
        sqlite3_stmt* mode = nullptr;
        if (sqlite3_prepare_v2(store->db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) != SQLITE_OK)
            Fail(store->db_, "setting WAL mode");
        const bool wal = sqlite3_step(mode) == SQLITE_ROW && Text(mode, 0) == "wal";
        sqlite3_finalize(mode);
        if (!wal)
            Fail(store->db_, "the database refused WAL mode");
        // In WAL mode NORMAL keeps the file whole across a crash of the process; a power cut may lose the
        // last commits, which a FULL sync per save would prevent at a cost of one fsync per request.
        const char* setup = "PRAGMA synchronous=NORMAL;";
        if (sqlite3_exec(store->db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(store->db_, "configuring the database");
        if (sqlite3_exec(store->db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
            Fail(store->db_, "creating the accounts table");
        // Comes after the schema, because SQLite compiles a statement only against tables that
        // exist.
        store->Prepare();
    } catch (const std::exception& e) {
        error = std::string("cannot use the database ") + path + ": " + e.what();
        return nullptr;
    }
    return store;
}

// The statements are finalized before the close, since sqlite3_close refuses a connection that
// still has any. Left to the members' own destruction they would outlive it. After a failed Open
// some of them, or db_, may still be null.
AccountStore::~AccountStore() {
    insert_.reset();
    selectByEmail_.reset();
    selectById_.reset();
    update_.reset();
    insertSession_.reset();
    dropExpiredSessions_.reset();
    selectSession_.reset();
    selectExists_.reset();
    if (db_)
        sqlite3_close(db_);
}

void AccountStore::Prepare() {
    insert_ = std::make_unique<Statement>(
        db_, "INSERT INTO accounts (username, email, role, password_hash, coins, points, owned_items, "
             "equip_items, skins) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    // The lookup uses the same collation as the UNIQUE constraint, so at most one row can match
    // and SQLite can use that constraint's index.
    selectByEmail_ = std::make_unique<Statement>(db_, std::string("SELECT ") + kColumns +
                                                          " FROM accounts WHERE email = ?1 COLLATE NOCASE");
    selectById_ =
        std::make_unique<Statement>(db_, std::string("SELECT ") + kColumns + " FROM accounts WHERE id = ?1");
    update_ = std::make_unique<Statement>(
        db_, "UPDATE accounts SET coins = ?1, points = ?2, owned_items = ?3, equip_items = ?4, skins = ?5 "
             "WHERE id = ?6");
    insertSession_ = std::make_unique<Statement>(
        db_, "INSERT INTO sessions (token_hash, account_id, expires_at) VALUES (?1, ?2, ?3)");
    dropExpiredSessions_ = std::make_unique<Statement>(db_, "DELETE FROM sessions WHERE expires_at <= ?1");
    selectSession_ = std::make_unique<Statement>(
        db_, "SELECT 1 FROM sessions WHERE token_hash = ?1 AND account_id = ?2 AND expires_at > ?3");
    selectExists_ = std::make_unique<Statement>(db_, "SELECT 1 FROM accounts WHERE id = ?1");
}

// Expects a statement standing on a row selected with kColumns. A damaged list throws after the
// earlier fields have already been overwritten. Pass null for passwordHash when the hash is not
// wanted.
void AccountStore::ReadRecord(sqlite3_stmt* statement, PlayerData& record, std::string* passwordHash) {
    record.idPlayer = int32_t(sqlite3_column_int64(statement, 0));
    record.Username = Text(statement, 1);
    record.EmailPlayer = Text(statement, 2);
    record.Role = Text(statement, 3);
    // Cleared so that a record reused by the caller does not keep an old password; the hash leaves
    // only through the separate parameter.
    record.PasswordPlayer.clear();
    if (passwordHash)
        *passwordHash = Text(statement, 4);
    record.coins = int32_t(sqlite3_column_int64(statement, 5));
    record.points = int32_t(sqlite3_column_int64(statement, 6));
    record.ownedItems = ParseList<std::vector<std::string>>(Text(statement, 7));
    record.equipItems = ParseList<std::vector<std::string>>(Text(statement, 8));
    record.skins = ParseList<std::vector<int32_t>>(Text(statement, 9));
}

AccountStore::Result AccountStore::Create(const RegisterRequest& request, const std::string& passwordHash,
                                          PlayerData& created) {
    // Built in a local and moved to `created` at the end, so the caller's record stays untouched
    // unless the result is Ok. The owned and equipped lists keep their defaults.
    PlayerData record;
    record.Username = request.Username;
    record.EmailPlayer = request.EmailPlayer;
    record.Role = request.Role;
    record.coins = kStartingCoins;
    record.points = kStartingPoints;
    record.skins = kStartingSkins;

    std::lock_guard lock(mutex_);
    Statement& s = *insert_;
    ResetOnExit reset{s.handle};
    s.BindText(1, record.Username);
    s.BindText(2, record.EmailPlayer);
    s.BindText(3, record.Role);
    s.BindText(4, passwordHash);
    s.BindInt(5, record.coins);
    s.BindInt(6, record.points);
    s.BindText(7, ListText(record.ownedItems));
    s.BindText(8, ListText(record.equipItems));
    s.BindText(9, ListText(record.skins));
    const int rc = s.Step();
    // Step returns the general constraint code; the extended code tells a duplicate e-mail from
    // another violated constraint. It is read before the reset at scope exit.
    if (rc == SQLITE_CONSTRAINT) {
        if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_UNIQUE)
            return Result::EmailTaken;
        Fail(db_, "storing a new account");
    }
    if (rc != SQLITE_DONE)
        Fail(db_, "storing a new account");
    // The connection remembers only its latest insert, so this must be read under the same lock as
    // the insert.
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
    if (id > std::numeric_limits<int32_t>::max())
        throw std::runtime_error("account ids are used up");
    record.idPlayer = int32_t(id);
    created = std::move(record);
    return Result::Ok;
}

AccountStore::Result AccountStore::FindByEmail(const std::string& email, PlayerData& record,
                                               std::string& passwordHash) {
    std::lock_guard lock(mutex_);
    Statement& s = *selectByEmail_;
    ResetOnExit reset{s.handle};
    s.BindText(1, email);
    const int rc = s.Step();
    // DONE without a row means that nobody has this e-mail; the output arguments are then left as
    // they were.
    if (rc == SQLITE_DONE)
        return Result::NotFound;
    if (rc != SQLITE_ROW)
        Fail(db_, "reading an account");
    ReadRecord(s.handle, record, &passwordHash);
    return Result::Ok;
}

// Works like FindByEmail but by id, and never hands out the password hash.
AccountStore::Result AccountStore::Load(int32_t idPlayer, PlayerData& record) {
    std::lock_guard lock(mutex_);
    Statement& s = *selectById_;
    ResetOnExit reset{s.handle};
    s.BindInt(1, idPlayer);
    const int rc = s.Step();
    if (rc == SQLITE_DONE)
        return Result::NotFound;
    if (rc != SQLITE_ROW)
        Fail(db_, "reading an account");
    ReadRecord(s.handle, record, nullptr);
    return Result::Ok;
}

AccountStore::Result AccountStore::Save(const PlayerData& record, PlayerData& stored) {
    // The lists are turned into text before the lock is taken, which keeps that work out of the
    // time other threads wait.
    const std::string owned = ListText(record.ownedItems);
    const std::string equipped = ListText(record.equipItems);
    const std::string skins = ListText(record.skins);

    std::lock_guard lock(mutex_);
    {
        Statement& s = *update_;
        ResetOnExit reset{s.handle};
        s.BindInt(1, record.coins);
        s.BindInt(2, record.points);
        s.BindText(3, owned);
        s.BindText(4, equipped);
        s.BindText(5, skins);
        s.BindInt(6, record.idPlayer);
        // One UPDATE is one transaction: the five values land together or not at all.
        if (s.Step() != SQLITE_DONE)
            Fail(db_, "saving an account");
        // SQLite counts a matched row as changed even if its new values equal the old ones, so a
        // count of 0 means that the id does not exist, not that the save was redundant.
        if (sqlite3_changes(db_) != 1)
            return Result::NotFound;
    }
    // Read back under the same lock, so no other thread's save can come between the update and
    // `stored`. The inner scope has already reset the update statement.
    Statement& s = *selectById_;
    ResetOnExit reset{s.handle};
    s.BindInt(1, record.idPlayer);
    if (s.Step() != SQLITE_ROW)
        Fail(db_, "reading a saved account");
    ReadRecord(s.handle, stored, nullptr);
    return Result::Ok;
}

void AccountStore::AddSession(const std::string& tokenHash, int32_t idPlayer, int64_t expiresAt,
                              int64_t now) {
    std::lock_guard lock(mutex_);
    {
        // Sweeping here keeps expired rows from piling up without a separate cleanup job. It
        // commits on its own, so a failed insert afterwards does not bring the dropped rows back.
        Statement& s = *dropExpiredSessions_;
        ResetOnExit reset{s.handle};
        s.BindInt(1, now);
        if (s.Step() != SQLITE_DONE)
            Fail(db_, "dropping expired sessions");
    }
    Statement& s = *insertSession_;
    ResetOnExit reset{s.handle};
    s.BindBlob(1, tokenHash);
    s.BindInt(2, idPlayer);
    s.BindInt(3, expiresAt);
    // The hash is the primary key, so adding one that is already present also ends in the
    // exception.
    if (s.Step() != SQLITE_DONE)
        Fail(db_, "storing a session");
}

// Expiry is exclusive and mirrors the sweep: with expires_at 1000 a session opens at 999, but at
// 1000 it does not, and AddSession would delete it. An unknown hash, another account's session and
// an expired one all give the same false.
bool AccountStore::SessionOpens(const std::string& tokenHash, int32_t idPlayer, int64_t now) {
    std::lock_guard lock(mutex_);
    Statement& s = *selectSession_;
    ResetOnExit reset{s.handle};
    s.BindBlob(1, tokenHash);
    s.BindInt(2, idPlayer);
    s.BindInt(3, now);
    const int rc = s.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Fail(db_, "reading a session");
    return rc == SQLITE_ROW;
}

// Only the presence of a row matters, so no column is read and no list is parsed.
bool AccountStore::Exists(int32_t idPlayer) {
    std::lock_guard lock(mutex_);
    Statement& s = *selectExists_;
    ResetOnExit reset{s.handle};
    s.BindInt(1, idPlayer);
    const int rc = s.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Fail(db_, "reading an account");
    return rc == SQLITE_ROW;
}

} // namespace services::backend
