/*
 * Draws session tokens from libsodium's random generator and hashes them for storage and lookup;
 * the two functions share no state.
 */
#include "services/backend/SessionTokens.h"

#include <sodium.h>

#include <stdexcept>

namespace services::backend {

namespace {
constexpr size_t kTokenBytes = 32;
constexpr size_t kHashBytes = 32;
} // namespace

std::string NewSessionToken() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
    unsigned char bytes[kTokenBytes];
    randombytes_buf(bytes, sizeof bytes);
    // Two digits per byte plus the terminating null: 32 * 2 + 1 = 65 characters.
    char hex[kTokenBytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    sodium_memzero(bytes, sizeof bytes);
    return hex;
}

std::string SessionTokenHash(std::string_view token) {
    std::string hash(kHashBytes, '\0');
    // No key or salt goes in, so the same token gives the same hash every time.
    crypto_generichash(reinterpret_cast<unsigned char*>(hash.data()), hash.size(),
                       reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
    return hash;
}

} // namespace services::backend
