/*
 * Checks and decodes whole packets, encodes a message held in the variant, and patches the sender
 * in packets already encoded. Decoding reads the header first and then uses the type less one as
 * the index into WireMessage, so the enum and the variant must list the messages in the same
 * order. The name table follows the enum's order as well.
 */
#include "engine/net/wire/WireCodec.h"

namespace engine {

// Types run from 1 to Count - 1, so 31 types need 31 alternatives. This compares the number only;
// the order has to be kept by hand.
static_assert(std::variant_size_v<WireMessage> == size_t(WireType::Count) - 1,
              "every wire type has one struct, in the order of WireType");

bool ReadWireHeader(const uint8_t* data, size_t size, WireHeader& header, const char** why) {
    auto fail = [why](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (size > kMaxMessageBytes)
        return fail("oversized");
    // Comes before any byte is read, and keeps the subtraction in the length check below from
    // wrapping.
    if (size < kWireHeaderBytes)
        return fail("truncated header");
    header.version = data[0];
    if (header.version != kWireVersion)
        return fail("unknown protocol version");
    // Type 0 must be refused here because the decoder subtracts one to get its index.
    if (data[1] == 0 || data[1] >= uint8_t(WireType::Count))
        return fail("unknown message type");
    header.type = WireType(data[1]);
    // Little-endian: bytes 2C 01 00 00 give 300, so the packet must be exactly 306 bytes. Each
    // byte is widened to unsigned before its shift, so the top one cannot run into a sign bit.
    header.length =
        uint32_t(data[2]) | uint32_t(data[3]) << 8 | uint32_t(data[4]) << 16 | uint32_t(data[5]) << 24;
    if (header.length != size - kWireHeaderBytes)
        return fail("length does not match");
    return true;
}

namespace {
// Turns the run-time index into a compile-time type by trying the alternatives one after another;
// running past the last one returns false.
template <size_t I = 0>
bool DecodeByIndex(size_t index, const uint8_t* data, size_t size, WireMessage& out, const char** why) {
    if constexpr (I < std::variant_size_v<WireMessage>) {
        if (index == I) {
            // Decoded into a local first, so a body that fails halfway leaves `out` as it was.
            std::variant_alternative_t<I, WireMessage> body;
            if (!DecodeBody(data, size, body, why))
                return false;
            out = std::move(body);
            return true;
        }
        return DecodeByIndex<I + 1>(index, data, size, out, why);
    } else {
        return false;
    }
}
} // namespace

bool DecodeMessage(const uint8_t* data, size_t size, WireMessage& out, const char** why) {
    WireHeader header;
    if (!ReadWireHeader(data, size, header, why))
        return false;
    return DecodeByIndex(size_t(header.type) - 1, data, size, out, why);
}

Bytes EncodeMessage(const WireMessage& message) {
    return std::visit([](const auto& m) { return Encode(m); }, message);
}

// Looks at neither type nor header, so the result means something only for messages whose first
// body field is the sender. A packet too short to hold one gives 0.
int32_t ReadStampedSender(const Bytes& packet) {
    if (packet.size() < kWireSenderOffset + 4)
        return 0;
    const uint8_t* p = packet.data() + kWireSenderOffset;
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void WriteStampedSender(Bytes& packet, int32_t actor) {
    if (packet.size() < kWireSenderOffset + 4)
        return;
    // Overwrites four bytes in place, so the header's length stays right and nothing is encoded
    // again. Actor 300 is written as 2C 01 00 00.
    for (int i = 0; i < 4; ++i)
        packet[kWireSenderOffset + i] = uint8_t(uint32_t(actor) >> (8 * i));
}

namespace {
bool HasControlCharacters(std::string_view text) {
    // Read as unsigned char because bytes of 0x80 and above, which multi-byte UTF-8 uses, would be
    // negative in a signed char and pass for control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F)
            return true;
    return false;
}
} // namespace

bool IsValidRoomName(std::string_view name) {
    return !name.empty() && name.size() <= kMaxRoomNameBytes && IsValidUtf8(name) &&
           !HasControlCharacters(name);
}

bool IsValidNickname(std::string_view name) {
    return name.size() <= kMaxNicknameBytes && IsValidUtf8(name) && !HasControlCharacters(name);
}

const char* WireTypeName(WireType type) {
    // Indexed by the type's value; the first entry fills the unused 0. A new type needs its name
    // at the same position here.
    static constexpr const char* kNames[] = {"?",
                                             "Hello",
                                             "Welcome",
                                             "Ping",
                                             "Pong",
                                             "SetNickname",
                                             "JoinLobby",
                                             "LobbyJoined",
                                             "RoomList",
                                             "CreateRoom",
                                             "JoinRoom",
                                             "JoinFailed",
                                             "RoomCreated",
                                             "RoomJoined",
                                             "LeaveRoom",
                                             "LeftRoom",
                                             "PlayerEntered",
                                             "PlayerLeft",
                                             "NicknameChanged",
                                             "SetMaster",
                                             "MasterChanged",
                                             "SetRoomFlags",
                                             "RoomFlags",
                                             "SetRoomLevel",
                                             "RoomLevel",
                                             "Instantiate",
                                             "DestroyObjects",
                                             "Rpc",
                                             "Pose",
                                             "Event",
                                             "Voice",
                                             "Redirect"};
    static_assert(std::size(kNames) == size_t(WireType::Count));
    const size_t i = size_t(type);
    return i < std::size(kNames) ? kNames[i] : "?";
}

} // namespace engine
