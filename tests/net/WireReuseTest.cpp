// Buffers reused from packet to packet: a message read over the last one of its type reads exactly as a
// fresh one, and a packet buffer goes back to the pool only once nobody holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/wire/PacketPool.h"
#include "engine/net/wire/WireCodec.h"

using namespace engine;

namespace {

WireRpc Call(std::string method, Args args) {
    return WireRpc{.sender = 2,
                   .viewId = 200001,
                   .target = uint8_t(WireRpcTarget::Others),
                   .method = std::move(method),
                   .args = std::move(args)};
}

// Decodes into the slots and returns the message as read, re-encoded (so every field is compared).
template <class T> Bytes DecodeInto(WireMessageSlots& slots, const Bytes& packet) {
    // Stays empty when the packet decodes as some type other than T, so a comparison with the
    // encoded packet then fails instead of passing unnoticed.
    Bytes seen;
    const char* why = "";
    const bool ok = DecodeMessageInto(
        packet.data(), packet.size(), slots,
        [&]<class M>(M& m) {
            // The callback has to compile for every type the decoder can hand it, but only a T is
            // encoded back, straight from its slot, so leftovers would change the bytes.
            if constexpr (std::is_same_v<M, T>)
                seen = Encode(m);
        },
        &why);
    EXPECT_TRUE(ok) << why;
    return seen;
}

struct ReuseCase {
    const char* name;
    WireRpc before, after;
};

TEST(NetWireReuse, ACallReadOverTheLastOneReadsAsAFreshOne) {
    const std::string longText(200, 'q');
    const std::vector<ReuseCase> cases = {
        {"longer string, then a shorter one", Call("SendInfo", {longText}),
         Call("SendInfo", {std::string("x")})},
        {"a string, then an int in its place", Call("a", {longText, 1.5f}), Call("a", {int32_t(4), 1.5f})},
        {"an int, then a string in its place", Call("a", {int32_t(4)}), Call("a", {longText})},
        {"more arguments, then fewer", Call("a", {1, 2, 3, longText}), Call("a", {int32_t(9)})},
        {"fewer arguments, then more", Call("a", {}), Call("a", {longText, true, Vector3{1, 2, 3}})},
        {"a long string list, then a short one", Call("a", {std::vector<std::string>{longText, "b", "c"}}),
         Call("a", {std::vector<std::string>{"z"}})},
        {"a list of floats, then an empty one", Call("a", {std::vector<float>{1, 2, 3}}),
         Call("a", {std::vector<float>{}})},
        {"bytes, then an empty value", Call("a", {Bytes(50, 7)}), Call("a", {std::monostate{}})},
        {"a long method name, then a short one", Call(std::string(60, 'm'), {}), Call("b", {})},
    };
    for (const ReuseCase& c : cases) {
        WireMessageSlots slots;
        DecodeInto<WireRpc>(slots, Encode(c.before));
        const Bytes after = Encode(c.after);
        // Bytes are compared first, then the arguments one by one, which shows that each also has
        // the right type and value in the slot.
        EXPECT_EQ(DecodeInto<WireRpc>(slots, after), after) << c.name;
        const WireRpc& read = std::get<WireRpc>(slots);
        ASSERT_EQ(read.args.size(), c.after.args.size()) << c.name;
        for (size_t i = 0; i < read.args.size(); ++i)
            EXPECT_TRUE(read.args[i] == c.after.args[i]) << c.name << ", argument " << i;
    }
}

// One set of slots takes a call, a pose, a voice frame and a second call. The second call has a
// longer method name, a shorter string and one argument more than the first, so leftovers from the
// first would change its bytes.
TEST(NetWireReuse, OtherTypesBetweenTwoCallsLeaveTheSecondIntact) {
    WireMessageSlots slots;
    DecodeInto<WireRpc>(slots, Encode(Call("first", {std::string(100, 'a')})));
    const Bytes pose = Encode(WirePose{.sender = 1, .viewId = 100001, .sendTime = 2});
    EXPECT_EQ(DecodeInto<WirePose>(slots, pose), pose);
    const Bytes voice = Encode(WireVoice{.sender = 3, .frame = Bytes(40, 1)});
    EXPECT_EQ(DecodeInto<WireVoice>(slots, voice), voice);
    const Bytes second = Encode(Call("second", {std::string(30, 'b'), int32_t(5)}));
    EXPECT_EQ(DecodeInto<WireRpc>(slots, second), second);
}

TEST(NetWireReuse, AReusedCallKeepsItsStringStorage) {
    WireMessageSlots slots;
    DecodeInto<WireRpc>(slots, Encode(Call("a", {std::string(100, 'a')})));
    // Taken from the slot itself, not from a copy, so that the address can be compared after the
    // next read. The 100 characters are too long for the usual inline buffer of a std::string, and
    // the 80 that follow fit the storage already there.
    const char* storage = std::get<std::string>(std::get<WireRpc>(slots).args[0]).data();
    DecodeInto<WireRpc>(slots, Encode(Call("a", {std::string(80, 'b')})));
    const std::string& text = std::get<std::string>(std::get<WireRpc>(slots).args[0]);
    EXPECT_EQ(text, std::string(80, 'b'));
    EXPECT_EQ(text.data(), storage);
}

TEST(NetWireReuse, ARefusedPacketIsNotHandled) {
    WireMessageSlots slots;
    DecodeInto<WireRpc>(slots, Encode(Call("a", {std::string("kept")})));
    Bytes cut = Encode(Call("a", {std::string(40, 'z'), int32_t(1)}));
    // Two bytes off the end leave the body shorter than the header says, until the loop below
    // writes the new length.
    cut.resize(cut.size() - 2);
    // Writes the new body length into bytes 2 to 5, lowest byte first: a length of 300 would
    // become 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) // a consistent header, so the body is what fails
        cut[2 + i] = uint8_t(uint32_t(cut.size() - kWireHeaderBytes) >> (8 * i));
    int handled = 0;
    const char* why = "";
    EXPECT_FALSE(DecodeMessageInto(
        cut.data(), cut.size(), slots, [&](auto&) { ++handled; }, &why));
    EXPECT_EQ(handled, 0);
    EXPECT_STREQ(why, "truncated");
}

TEST(NetPacketPool, ABufferReturnsOnlyWhenNoPacketHoldsIt) {
    PacketPool pool;
    std::shared_ptr<Bytes> first = pool.Acquire();
    first->assign({1, 2, 3});
    // Shares ownership with first, so the reset below drops one holder and leaves the buffer in
    // use.
    const NetPacket held = first; // a receiver still has it
    const Bytes* firstBuffer = first.get();
    first.reset();

    std::shared_ptr<Bytes> second = pool.Acquire();
    EXPECT_NE(second.get(), firstBuffer);
    EXPECT_EQ(*held, (Bytes{1, 2, 3}));
    second->assign(300, 5);
    const Bytes* secondBuffer = second.get();
    const size_t capacity = second->capacity();
    second.reset(); // sent and delivered

    const std::shared_ptr<Bytes> third = pool.Acquire();
    EXPECT_EQ(third.get(), secondBuffer);
    EXPECT_TRUE(third->empty());
    EXPECT_EQ(third->capacity(), capacity);
    EXPECT_EQ(*held, (Bytes{1, 2, 3}));
    EXPECT_EQ(pool.size(), 2u);
}

TEST(NetPacketPool, ABufferThatCarriedALargePacketGivesItsStorageBack) {
    PacketPool pool;
    // The returned pointer is a temporary that dies at the end of this statement, so the buffer is
    // free again before the next Acquire.
    pool.Acquire()->assign(PacketPool::kKeptCapacity * 4, 1);
    const std::shared_ptr<Bytes> again = pool.Acquire();
    EXPECT_EQ(pool.size(), 1u);
    EXPECT_TRUE(again->empty());
    EXPECT_LE(again->capacity(), PacketPool::kKeptCapacity);
}

TEST(NetPacketPool, PastItsLimitPacketsStillGetBuffersOfTheirOwn) {
    PacketPool pool;
    std::vector<std::shared_ptr<Bytes>> inFlight;
    for (size_t i = 0; i < PacketPool::kMaxBuffers + 10; ++i) {
        // Keeping each pointer means no buffer becomes free during the loop, so the pool has to go
        // past its limit.
        inFlight.push_back(pool.Acquire());
        // The cast wraps at 256, and the check below uses the same cast. If two neighbouring
        // packets shared a buffer, the later value would overwrite the earlier.
        inFlight.back()->assign(1, uint8_t(i));
    }
    EXPECT_EQ(pool.size(), PacketPool::kMaxBuffers);
    for (size_t i = 0; i < inFlight.size(); ++i)
        ASSERT_EQ(*inFlight[i], Bytes(1, uint8_t(i))) << "packet " << i;
}

TEST(NetPacketPool, PooledEncodingIsByteForByteThePlainOne) {
    PacketPool pool;
    const WireRpc small = Call("s", {int32_t(1)});
    const WireRpc large = Call("SendInfo", {std::string(500, 'x'), Vector3{1, 2, 3}});
    // The large one first, so the small one is written into a buffer that held more.
    MakePacket(large, pool);
    // The packet lives only until the end of the check, so the next MakePacket can take the same
    // buffer again, this time going from small to large.
    EXPECT_EQ(*MakePacket(small, pool), Encode(small));
    EXPECT_EQ(*MakePacket(large, pool), Encode(large));
}

} // namespace
