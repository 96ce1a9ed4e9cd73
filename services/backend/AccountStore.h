#pragma once
// The accounts and their sessions, kept in one SQLite file in WAL mode. Every statement is prepared once and
// takes its values as bound parameters. One connection serves every request thread, one statement at a time,
// so each save replaces a whole record.

#include "services/backend/Records.h"

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace services::backend {

// A new account's record before any save.
inline constexpr int32_t kStartingCoins = 0;
inline constexpr int32_t kStartingPoints = 0;
inline const std::vector<int32_t> kStartingSkins = {0, 0, 0};

class AccountStore {
public:
    enum class Result { Ok, NotFound, EmailTaken };

    // Opens (and creates when absent) the database file. Returns null and sets `error` on failure.
    static std::unique_ptr<AccountStore> Open(const std::string& path, std::string& error);
    ~AccountStore();

    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    // A new account with the starting values; EmailTaken when the e-mail, compared case-insensitively, is
    // already registered. `created` receives the stored record (PasswordPlayer left empty).
    Result Create(const RegisterRequest& request, const std::string& passwordHash, PlayerData& created);
    Result FindByEmail(const std::string& email, PlayerData& record, std::string& passwordHash);
    Result Load(int32_t idPlayer, PlayerData& record);
    // Replaces coins, points, owned and equipped lists and skins of record.idPlayer; nothing else changes.
    // `stored` receives the account as that save left it.
    Result Save(const PlayerData& record, PlayerData& stored);

    // Sessions, by the hash of their token (SessionTokens.h); times are seconds since 1970. Adding one also
    // drops every session that has expired by `now`.
    void AddSession(const std::string& tokenHash, int32_t idPlayer, int64_t expiresAt, int64_t now);
    // The session of that hash exists, belongs to idPlayer and has not expired by `now`.
    bool SessionOpens(const std::string& tokenHash, int32_t idPlayer, int64_t now);
    bool Exists(int32_t idPlayer);

    // Failures of the database itself (disk full, a damaged file) are thrown as std::runtime_error.

private:
    struct Statement;
    AccountStore() = default;
    void Prepare();
    void ReadRecord(sqlite3_stmt* statement, PlayerData& record, std::string* passwordHash);

    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statement> insert_, selectByEmail_, selectById_, update_;
    std::unique_ptr<Statement> insertSession_, dropExpiredSessions_, selectSession_, selectExists_;
};

} // namespace services::backend
