#pragma once
// Whole wire messages: header plus body, encoded into one buffer and decoded with every bound checked.

#include <cstdint>
#include <string_view>

#include "engine/net/wire/WireProtocol.h"
#include "engine/net/wire/WireReader.h"
#include "engine/net/wire/WireWriter.h"

#include "engine/core/Utf8.h"

namespace engine {

struct WireHeader {
    uint8_t version = 0;
    WireType type{};
    uint32_t length = 0;
};

// Checks the header of a received packet: version, known type, body length equal to what follows, and the
// whole packet within kMaxMessageBytes. On failure `why` says what was wrong.
bool ReadWireHeader(const uint8_t* data, size_t size, WireHeader& header, const char** why = nullptr);

// Decodes the body of a packet whose header ReadWireHeader accepted, into the struct of that type.
template <class T> bool DecodeBody(const uint8_t* data, size_t size, T& out, const char** why = nullptr) {
    WireReader reader(data + kWireHeaderBytes, size - kWireHeaderBytes);
    out.Visit(reader);
    if (reader.ok() && !reader.atEnd())
        reader.Fail("trailing bytes");
    if (why)
        *why = reader.error();
    return reader.ok();
}

// Header and body in one go.
bool DecodeMessage(const uint8_t* data, size_t size, WireMessage& out, const char** why = nullptr);
inline bool DecodeMessage(const Bytes& packet, WireMessage& out, const char** why = nullptr) {
    return DecodeMessage(packet.data(), packet.size(), out, why);
}

template <class T> Bytes Encode(const T& message) {
    Bytes out;
    out.reserve(64);
    out.push_back(kWireVersion);
    out.push_back(uint8_t(T::kType));
    out.resize(kWireHeaderBytes);
    WireWriter writer(out);
    // Visit walks the fields for reading and writing alike; the writer only reads them.
    const_cast<T&>(message).Visit(writer);
    const uint32_t length = uint32_t(out.size() - kWireHeaderBytes);
    for (int i = 0; i < 4; ++i)
        out[2 + i] = uint8_t(length >> (8 * i));
    return out;
}
Bytes EncodeMessage(const WireMessage& message);

template <class T> NetPacket MakePacket(const T& message) {
    return std::make_shared<const Bytes>(Encode(message));
}

// The stamped sender of a forwarded message (its first body field).
int32_t ReadStampedSender(const Bytes& packet);
void WriteStampedSender(Bytes& packet, int32_t actor);

// 1 to 64 bytes of UTF-8 without control characters.
bool IsValidRoomName(std::string_view name);
// Up to kMaxNicknameBytes of UTF-8 without control characters (may be empty).
bool IsValidNickname(std::string_view name);

const char* WireTypeName(WireType type);

} // namespace engine
