/*
 * Hashes and checks passwords with libsodium's Argon2id. Hash and Verify each wait for a turn from
 * a shared semaphore, which bounds how many of these memory-heavy computations run at once.
 */
#include "services/backend/PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>

namespace services::backend {

namespace {
// Holds one of the hasher's turns for the length of a scope.
template <typename Semaphore> class Turn {
public:
    // Blocks until a turn is free. The destructor gives it back even when hashing throws, and
    // copying is deleted because a copy would release the same turn twice.
    explicit Turn(Semaphore& turns) : turns_(turns) { turns_.acquire(); }
    ~Turn() { turns_.release(); }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

private:
    Semaphore& turns_;
};
} // namespace

PasswordHasher::PasswordHasher(HashCost cost) {
    // sodium_init returns 1 when the library is already initialised, so only negative values are
    // failures and several hashers can be made.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    if (cost == HashCost::Interactive) {
        opsLimit_ = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
        memLimit_ = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE;
    } else {
        opsLimit_ = crypto_pwhash_argon2id_OPSLIMIT_MIN;
        memLimit_ = crypto_pwhash_argon2id_MEMLIMIT_MIN;
    }
}

std::string PasswordHasher::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    const Turn turn(turns_);
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("the password hash could not be computed");
    // The text carries its own salt and cost limits, so Verify needs neither and still accepts
    // hashes made at another HashCost.
    return out;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    const Turn turn(turns_);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

void PasswordHasher::VerifyNobody(std::string_view password) const {
    std::call_once(nobodyOnce_, [this] {
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        nobodyHash_ = Hash(std::string_view(reinterpret_cast<const char*>(secret), sizeof secret));
    });
    Verify(nobodyHash_, password);
}

} // namespace services::backend
