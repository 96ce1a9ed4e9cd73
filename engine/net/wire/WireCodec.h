#pragma once
// Whole wire messages: header plus body, encoded into one buffer and decoded with every bound checked.

#include <cstdint>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/net/wire/PacketPool.h"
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

// Header and body in one go, into the slot of the packet's type, then `handle(slot)`. Returns false without
// calling it when the packet is refused.
template <class Handle>
bool DecodeMessageInto(const uint8_t* data, size_t size, WireMessageSlots& slots, Handle&& handle,
                       const char** why = nullptr) {
    WireHeader header;
    if (!ReadWireHeader(data, size, header, why))
        return false;
    const size_t index = size_t(header.type) - 1;
    bool decoded = false;
    const auto decodeAs = [&](auto& message) {
        decoded = DecodeBody(data, size, message, why);
        if (decoded)
            handle(message);
    };
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((index == I ? (decodeAs(std::get<I>(slots)), true) : false) || ...);
    }
    (std::make_index_sequence<std::tuple_size_v<WireMessageSlots>>{});
    return decoded;
}

// Encodes into `out`, replacing what it held but keeping its storage.
template <class T> void EncodeInto(const T& message, Bytes& out) {
    out.clear();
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
}
template <class T> Bytes Encode(const T& message) {
    Bytes out;
    EncodeInto(message, out);
    return out;
}
Bytes EncodeMessage(const WireMessage& message);

template <class T> NetPacket MakePacket(const T& message) {
    return std::make_shared<const Bytes>(Encode(message));
}
// The same in a buffer of the pool.
template <class T> NetPacket MakePacket(const T& message, PacketPool& pool) {
    std::shared_ptr<Bytes> packet = pool.Acquire();
    EncodeInto(message, *packet);
    return packet;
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
