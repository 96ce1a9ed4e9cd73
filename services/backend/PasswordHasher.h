#pragma once
// Salted Argon2id password hashes (libsodium's string form, which carries its own salt and cost).

#include <mutex>
#include <semaphore>
#include <string>
#include <string_view>

namespace services::backend {

enum class HashCost {
    Interactive, // libsodium's interactive limits: what a real server uses
    Minimal,     // the smallest legal cost, for tests that register many accounts
};

class PasswordHasher {
public:
    explicit PasswordHasher(HashCost cost);

    // Throws std::runtime_error when the hash cannot be computed (out of memory).
    std::string Hash(std::string_view password) const;
    bool Verify(const std::string& hash, std::string_view password) const;
    // Does the work of one Verify against a hash nobody owns, so an unknown e-mail answers no faster than a
    // wrong password.
    void VerifyNobody(std::string_view password) const;

private:
    // Each interactive hash takes 64 MiB: a burst of logins waits its turn instead of exhausting memory.
    static constexpr int kConcurrentHashes = 4;

    unsigned long long opsLimit_;
    size_t memLimit_;
    mutable std::counting_semaphore<kConcurrentHashes> turns_{kConcurrentHashes};
    mutable std::once_flag nobodyOnce_;
    mutable std::string nobodyHash_;
};

} // namespace services::backend
