// The wire protocol: every message survives a round trip; every malformed packet is refused, not misread.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <initializer_list>
#include <limits>
#include <set>
#include <string_view>

#include "engine/net/wire/WireCodec.h"

using namespace engine;

namespace {

// Holds one argument of each of the thirteen value types, including multi-byte text, an empty
// string inside a list and a zero byte inside a byte array. The empty value comes last and is a
// lone tag without a body, so even cutting a single byte removes an argument. It contains no NaN,
// which keeps comparison with == meaningful.
WireRpc SampleRpc() {
    return WireRpc{.sender = 3,
                   .viewId = 300001,
                   .target = uint8_t(WireRpcTarget::OthersBuffered),
                   .targetActor = 0,
                   .method = "SendInfo",
                   .args = {int32_t(-7), 2.5f, true, std::string("Guest: 42 مرحبا 🔰"), Vector3{1, 2, 3},
                            Quaternion{0, 0.7071f, 0, 0.7071f}, std::vector<int32_t>{1, 2},
                            std::vector<float>{0.5f}, std::vector<std::string>{"TeamRed", ""},
                            std::vector<Vector3>{{1, 0, 0}, {0, 1, 0}}, std::vector<Quaternion>{{}},
                            Bytes{0, 255, 7}, std::monostate{}}};
}

// The decoded message is encoded again and compared byte for byte with the first packet, so the
// message types need no equality operator. The index check shows that the same type came back.
TEST(NetWire, EveryMessageTypeRoundTrips) {
    const std::vector<WireMessage> messages = {
        WireHello{.nickname = "Ana"},
        WirePing{123456},
        WireCreateRoom{.name = "r1", .maxPlayers = 6, .isOpen = true, .isVisible = false},
        WireRoomList{.rooms = {{"r1", 3, 6, true}, {"x", 1, 0, false}}},
        WireJoinFailed{.wasCreate = false, .code = 2, .message = "Room is full."},
        WireRoomJoined{.name = "r1",
                       .maxPlayers = 6,
                       .localActor = 2,
                       .masterActor = 1,
                       .level = 1,
                       .players = {{1, "a", false}, {2, "b", false}, {3, "c", true}}},
        WirePlayerLeft{4, true},
        WireSetRoomFlags{.setOpen = true, .isOpen = false},
        WireDestroyObjects{.viewIds = {100001, 100002}},
        WireInstantiate{.sender = 1,
                        .viewId = 100001,
                        .viewCount = 2,
                        .templateName = "Player",
                        .position = {5.197056f, 2.38f, -5.93f},
                        .group = 0,
                        .data = {int32_t(9)}},
        SampleRpc(),
        WirePose{.sender = 2,
                 .viewId = 200001,
                 .sendTime = 1.5f,
                 .position = {1, 2, 3},
                 .hasChild = true,
                 .childRotation = {0.1f, 0, 0, 0.995f}},
        WireEvent{
            .sender = 1, .code = 7, .receivers = uint8_t(EventReceivers::All), .content = {std::string("x")}},
        WireVoice{.sender = 1, .frame = Bytes(320, 9)},
    };
    for (const WireMessage& original : messages) {
        const Bytes packet = EncodeMessage(original);
        WireMessage decoded;
        const char* why = "";
        // If decoding fails, the output names the decoder's reason and the type's index in the
        // variant, which identifies the entry in the list above.
        ASSERT_TRUE(DecodeMessage(packet, decoded, &why)) << why << " type " << original.index();
        ASSERT_EQ(decoded.index(), original.index());
        EXPECT_EQ(EncodeMessage(decoded), packet) << "type " << original.index();
    }
}

// Compares the values themselves, where the round trip above compares bytes. Equality of two
// variants also requires the same alternative, so an int32_t that came back as a float would fail
// even with an equal number.
TEST(NetWire, TypedArgumentsKeepTheirTypesAndValues) {
    const WireRpc rpc = SampleRpc();
    WireMessage decoded;
    ASSERT_TRUE(DecodeMessage(Encode(rpc), decoded));
    const auto& back = std::get<WireRpc>(decoded);
    ASSERT_EQ(back.args.size(), rpc.args.size());
    for (size_t i = 0; i < rpc.args.size(); ++i)
        EXPECT_TRUE(back.args[i] == rpc.args[i]) << "argument " << i;
    EXPECT_EQ(back.method, "SendInfo");
    EXPECT_EQ(back.viewId, 300001);
}

// The sender is read and overwritten directly in the encoded packet, without decoding it. The
// field has a fixed size, so changing 3 to 5 leaves the length in the header valid and the packet
// still decodes.
TEST(NetWire, SenderStampIsTheFirstBodyField) {
    Bytes packet = Encode(SampleRpc());
    EXPECT_EQ(ReadStampedSender(packet), 3);
    WriteStampedSender(packet, 5);
    WireMessage decoded;
    ASSERT_TRUE(DecodeMessage(packet, decoded));
    EXPECT_EQ(std::get<WireRpc>(decoded).sender, 5);
}

// Rewrites the body length in the header to match the packet's present size. Byte 0 is the
// version, byte 1 the type, and bytes 2 to 5 the length, lowest byte first and without the header:
// a 300-byte body gives 0x2C, 0x01, 0, 0. The packet must hold at least a whole header, or the
// subtraction wraps around.
Bytes WithLength(Bytes packet) {
    const uint32_t n = uint32_t(packet.size() - kWireHeaderBytes);
    for (int i = 0; i < 4; ++i)
        packet[2 + i] = uint8_t(n >> (8 * i));
    return packet;
}

// ---------------------------------------------------------------- values

// Little-endian pieces of an expected encoding, written out by hand so the test pins the format rather
// than repeating the writer.
Bytes U32(uint32_t v) {
    // The lowest byte goes first, so 3 becomes 3, 0, 0, 0 whatever the byte order of the machine.
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}
Bytes F32(float f) {
    // Copying the bits keeps what a numeric conversion would lose, such as a NaN's payload or the
    // sign of -0. For example, 1.5f is 0x3FC00000 and is written as 0, 0, 0xC0, 0x3F.
    return U32(std::bit_cast<uint32_t>(f));
}
Bytes Text32(std::string_view s) {
    // The length counts bytes, not characters: "Ω" alone has length 2.
    Bytes b = U32(uint32_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return b;
}
// Joins the pieces in order. In a call such as Cat({{1}, U32(3)}) the inner {1} is a one-byte
// sequence holding the tag, not a size.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

float FloatBits(uint32_t bits) {
    // The reverse of the cast in F32; it builds floats that have no convenient literal, such as a
    // NaN with a chosen payload.
    return std::bit_cast<float>(bits);
}

// One value as it travels inside a call: its type tag, then its body. The tag numbers are part of the
// format (old builds and the fuzz corpus speak them), so they are spelled out here.
struct ValueCase {
    const char* name;
    Value value;
    Bytes wire;
};

// Pairs values with their exact bytes, favouring edges: integer limits, empty lists, infinities,
// -0. A list is one tag, a count, then its elements without tags of their own; strings in a list
// each keep their length. The text with a NUL is built with an explicit length of 3, since a plain
// C string would end at the zero, and travels as 4, then 3, 0, 0, 0, then 'a', 0, 'b'.
std::vector<ValueCase> ValueCases() {
    const float nan = FloatBits(0x7FC00123); // quiet NaN with a payload that must survive
    const float inf = std::numeric_limits<float>::infinity();
    // The smallest positive float; code that flushes such values to zero would change its bits and
    // fail the comparison.
    const float subnormal = FloatBits(0x00000001);
    const std::string utf8 = "Ω ñ مرحبا 🔰";
    return {
        {"nothing", std::monostate{}, {0}},
        {"int32 min", int32_t(INT32_MIN), Cat({{1}, U32(0x80000000)})},
        {"int32 max", int32_t(INT32_MAX), Cat({{1}, U32(0x7FFFFFFF)})},
        {"int32 -1", int32_t(-1), Cat({{1}, U32(0xFFFFFFFF)})},
        {"float NaN payload", nan, Cat({{2}, U32(0x7FC00123)})},
        {"float +inf", inf, Cat({{2}, U32(0x7F800000)})},
        {"float -inf", -inf, Cat({{2}, U32(0xFF800000)})},
        {"float -0", -0.0f, Cat({{2}, U32(0x80000000)})},
        {"float subnormal", subnormal, Cat({{2}, U32(0x00000001)})},
        {"bool false", false, {3, 0}},
        {"bool true", true, {3, 1}},
        {"string empty", std::string(), Cat({{4}, U32(0)})},
        {"string UTF-8", utf8, Cat({{4}, Text32(utf8)})},
        {"string with NUL", std::string("a\0b", 3), Cat({{4}, U32(3), {'a', 0, 'b'}})},
        {"vector3 NaN and inf", Vector3{nan, -inf, 1.5f}, Cat({{5}, F32(nan), F32(-inf), F32(1.5f)})},
        {"quaternion", Quaternion{0, 0.7071f, 0, 0.7071f},
         Cat({{6}, F32(0), F32(0.7071f), F32(0), F32(0.7071f)})},
        {"int32 list empty", std::vector<int32_t>{}, Cat({{7}, U32(0)})},
        {"int32 list extremes", std::vector<int32_t>{INT32_MIN, INT32_MAX, 0},
         Cat({{7}, U32(3), U32(0x80000000), U32(0x7FFFFFFF), U32(0)})},
        {"float list empty", std::vector<float>{}, Cat({{8}, U32(0)})},
        {"float list NaN inf", std::vector<float>{nan, inf, -0.0f},
         Cat({{8}, U32(3), F32(nan), F32(inf), F32(-0.0f)})},
        {"string list empty", std::vector<std::string>{}, Cat({{9}, U32(0)})},
        {"string list", std::vector<std::string>{"", "TeamRed", utf8},
         Cat({{9}, U32(3), Text32(""), Text32("TeamRed"), Text32(utf8)})},
        {"vector3 list empty", std::vector<Vector3>{}, Cat({{10}, U32(0)})},
        {"vector3 list", std::vector<Vector3>{{1, 2, 3}, {inf, nan, 0}},
         Cat({{10}, U32(2), F32(1), F32(2), F32(3), F32(inf), F32(nan), F32(0)})},
        {"quaternion list empty", std::vector<Quaternion>{}, Cat({{11}, U32(0)})},
        {"quaternion list", std::vector<Quaternion>{{0, 0, 0, 1}},
         Cat({{11}, U32(1), F32(0), F32(0), F32(0), F32(1)})},
        {"bytes empty", Bytes{}, Cat({{12}, U32(0)})},
        {"bytes", Bytes{0, 255, 7}, Cat({{12}, U32(3), {0, 255, 7}})},
    };
}

// Each value travels as the only argument of an otherwise fixed call, so the expected packet can
// be built from the call without arguments plus the handwritten bytes.
TEST(NetWire, EveryValueTypeHasItsBytesAndRoundTripsInACall) {
    const WireRpc bare{.sender = 2, .viewId = 1, .method = "Take"};
    std::set<size_t> typesSeen;
    for (const ValueCase& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        typesSeen.insert(c.value.index());
        WireRpc rpc = bare;
        rpc.args = {c.value};
        const Bytes packet = Encode(rpc);

        // The call without arguments ends with its argument count; the value follows it.
        Bytes expected = Encode(bare);
        // The argument count is a single byte, so raising the last byte from 0 to 1 announces one
        // argument. For "bool true" the bytes 3 and 1 follow, the body grows by two, and
        // WithLength then corrects the header.
        expected.back() = 1;
        expected.insert(expected.end(), c.wire.begin(), c.wire.end());
        EXPECT_EQ(packet, WithLength(expected));

        WireMessage decoded;
        const char* why = "";
        ASSERT_TRUE(DecodeMessage(packet, decoded, &why)) << why;
        const auto& back = std::get<WireRpc>(decoded);
        ASSERT_EQ(back.args.size(), 1u);
        // Only the type is compared here, since a NaN is never equal to itself; the value is
        // checked through its bytes below.
        EXPECT_EQ(back.args[0].index(), c.value.index());
        // Bit for bit, NaN payloads and signed zeros included: the value encodes back to the same bytes.
        EXPECT_EQ(Encode(back), packet);
    }
    // Adding a type to the variant without adding a case to the table makes this loop fail and
    // name the index that was missed.
    for (size_t i = 0; i < std::variant_size_v<Value>; ++i)
        EXPECT_TRUE(typesSeen.count(i)) << "no case for value type " << i;
}

// Most cases start from a valid packet and break one thing. Where the size changes, WithLength
// repairs the header, so the refusal has to come from reading the body and not from the length
// check.
TEST(NetWire, MalformedPacketsAreRefused) {
    const Bytes good = Encode(SampleRpc());
    struct Case {
        const char* name;
        Bytes packet;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"header only half", Bytes(good.begin(), good.begin() + 3)});
    {
        Bytes b = good;
        b[0] = 2;
        cases.push_back({"wrong version", b});
    }
    {
        Bytes b = good;
        b[1] = 0;
        cases.push_back({"type zero", b});
        // Count lies one past the last real type, so together with type zero it tests both ends of
        // the valid range.
        b[1] = uint8_t(WireType::Count);
        cases.push_back({"unknown type", b});
    }
    {
        Bytes b = good;
        b.pop_back();
        // The same shortened packet is used twice: first with the old length, which promises one
        // byte too many, then with a corrected length, where only the body is short.
        cases.push_back({"length says more than there is", b});
        cases.push_back({"truncated body", WithLength(b)});
    }
    {
        Bytes b = good;
        b.push_back(0);
        cases.push_back({"trailing byte", WithLength(b)});
    }
    {
        Bytes b = Encode(WireLeaveRoom{true});
        // The flag is the last byte of this message, so it can be overwritten in place without
        // touching the length.
        b.back() = 2;
        cases.push_back({"bool that is neither 0 nor 1", b});
    }
    {
        WireRpc rpc = SampleRpc();
        rpc.args = {int32_t(1)};
        Bytes b = Encode(rpc);
        // Valid tags run from 0 to 12, so the variant's size, 13, is the first unknown one; 255 is
        // the highest a byte can hold.
        for (const uint8_t tag : {uint8_t(std::variant_size_v<Value>), uint8_t(99), uint8_t(255)}) {
            // An int32_t argument takes one tag byte and four value bytes at the end of the
            // packet, which puts its tag five bytes from the end.
            b[b.size() - 5] = tag; // the value's type tag
            cases.push_back({"unknown value type", b});
        }
    }
    {
        WireRpc rpc = SampleRpc();
        rpc.args = {std::vector<Vector3>{{1, 2, 3}}};
        Bytes b = Encode(rpc);
        // The single vector takes the last 12 bytes and the count the 4 before them, so the count
        // begins 16 bytes from the end. Its low byte changes from 1 to 255, which would need 255 *
        // 12 = 3060 bytes of vectors where only 12 follow.
        b[b.size() - 16] = 0xFF; // element count far beyond the message
        cases.push_back({"list count beyond the message", b});
    }
    {
        WireRpc rpc = SampleRpc();
        // One byte over the limit. The encoder still writes the name, so it is the decoder that
        // has to enforce it.
        rpc.method = std::string(65, 'm');
        cases.push_back({"method name over 64 bytes", Encode(rpc)});
    }
    {
        // The frame alone fills the maximum, so the header and the other fields push the packet
        // over it.
        WireVoice big{.frame = Bytes(kMaxMessageBytes, 1)};
        cases.push_back({"over 64 KiB", Encode(big)});
    }
    for (const Case& c : cases) {
        WireMessage out;
        const char* why = "";
        EXPECT_FALSE(DecodeMessage(c.packet, out, &why)) << c.name;
        // The reason starts out empty, so this shows that each refusal also gave one.
        EXPECT_STRNE(why, "") << c.name;
    }
}

// Cuts the packet at every length short of the full one and corrects the header each time, so the
// decoder must notice the missing bytes while reading the fields.
TEST(NetWire, EveryTruncationOfAValidMessageIsRefused) {
    const Bytes good = Encode(SampleRpc());
    for (size_t n = 0; n < good.size(); ++n) {
        WireMessage out;
        // Cuts inside the header are raised to a bare header with an empty body, because
        // WithLength needs a whole header to write into.
        EXPECT_FALSE(
            DecodeMessage(WithLength(Bytes(good.begin(), good.begin() + std::max(n, kWireHeaderBytes))), out))
            << "cut at " << n;
    }
}

// A room name must be valid UTF-8 and also meet stricter rules. The cases that are valid text but
// refused as names show them: 65 letters where 64 pass, the empty string, and a tab. Text that is
// not valid UTF-8 fails both checks.
TEST(NetWire, RoomNamesAndUtf8) {
    struct Case {
        std::string text;
        bool utf8;
        bool roomName;
    };
    const std::vector<Case> cases = {
        {"r1", true, true},
        {"aB#@_-!?", true, true},
        {"غرفة", true, true},
        {"🔰", true, true},
        {std::string(64, 'a'), true, true},
        {std::string(65, 'a'), true, false},
        {"", true, false},
        {"tab\tname", true, false},
        {"\xC3", false, false},             // cut short
        {"\xC0\xAF", false, false},         // overlong
        {"\xED\xA0\x80", false, false},     // surrogate
        {"\xF4\x90\x80\x80", false, false}, // past U+10FFFF
        {"\xFF", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.text), c.utf8) << c.text;
        EXPECT_EQ(IsValidRoomName(c.text), c.roomName) << c.text;
    }
}

} // namespace
