/*
 * Decodes message fields through one cursor, p_, that successful reads move forward. Fixed-size
 * reads rest on Need, while strings and lists read a length first and test it against the
 * remaining bytes before any storage is sized from it. A Value reads a tag, then the body of the
 * alternative that tag selects. Reads return nothing, so callers learn of a failure from ok().
 */
#include "engine/net/wire/WireReader.h"

#include <bit>

namespace engine {

// Keeps the first reason only. Moving p_ to the end makes atEnd() true after a failure as well, so
// atEnd() alone doesn't show success.
void WireReader::Fail(const char* why) {
    if (ok_)
        error_ = why;
    ok_ = false;
    p_ = end_;
}

bool WireReader::Need(size_t n) {
    if (!ok_)
        return false;
    if (remaining() < n) {
        Fail("truncated");
        return false;
    }
    return true;
}

void WireReader::operator()(uint8_t& v) {
    v = 0;
    if (Need(1))
        v = *p_++;
}

void WireReader::operator()(bool& v) {
    uint8_t b = 0;
    (*this)(b);
    if (b > 1)
        Fail("bad bool");
    v = b == 1;
}

void WireReader::operator()(float& v) {
    v = std::bit_cast<float>(GetRaw<uint32_t>());
}

void WireReader::operator()(Vector3& v) {
    (*this)(v.x);
    (*this)(v.y);
    (*this)(v.z);
}

void WireReader::operator()(Quaternion& v) {
    (*this)(v.x);
    (*this)(v.y);
    (*this)(v.z);
    (*this)(v.w);
}

void WireReader::operator()(WireName name) {
    const uint16_t n = GetRaw<uint16_t>();
    name.text.clear();
    if (!ok_)
        return;
    // The sender's length is held to the field's own limit before the bytes are looked at; text is
    // already empty if this fails.
    if (n > name.maxBytes)
        return Fail("name too long");
    if (!Need(n))
        return;
    name.text.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
}

bool WireReader::Count(uint32_t& count, size_t minElementBytes) {
    count = GetRaw<uint32_t>();
    if (!ok_)
        return false;
    // The product is 64-bit so that it can't wrap: 0x40000000 elements of 4 bytes would come to 0
    // in 32 bits and pass.
    if (uint64_t(count) * minElementBytes > remaining()) {
        Fail("list longer than the message");
        return false;
    }
    return true;
}

void WireReader::String32(std::string& s) {
    uint32_t n = 0;
    s.clear();
    if (!Count(n, 1))
        return;
    s.assign(reinterpret_cast<const char*>(p_), n);
    p_ += n;
}

void WireReader::operator()(std::vector<int32_t>& list) {
    uint32_t n = 0;
    list.clear();
    if (!Count(n, 4))
        return;
    list.resize(n);
    for (int32_t& v : list)
        (*this)(v);
}

void WireReader::operator()(Bytes& bytes) {
    uint32_t n = 0;
    bytes.clear();
    if (!Count(n, 1))
        return;
    bytes.assign(p_, p_ + n);
    p_ += n;
}

void WireReader::operator()(Args& args) {
    uint8_t n = 0;
    (*this)(n);
    if (ok_ && n > kMaxArgs)
        Fail("too many arguments");
    // Each value takes at least its tag byte, so n values need n bytes or more.
    if (ok_ && n > remaining())
        Fail("truncated");
    if (!ok_)
        return args.clear();
    // The values already there are read over, so a reused Args keeps its strings' and lists' storage.
    args.resize(n);
    for (Value& v : args) {
        (*this)(v);
        if (!ok_)
            return args.clear();
    }
}

void WireReader::ValueBody(std::vector<std::string>& list) {
    uint32_t n = 0;
    // 4 is the size of an empty string, which is just its length prefix.
    if (!Count(n, 4))
        return list.clear();
    list.resize(n); // each string is cleared and read over, keeping its storage
    for (std::string& s : list) {
        String32(s);
        if (!ok_)
            return;
    }
}

void WireReader::operator()(Value& value) {
    uint8_t tag = 0;
    (*this)(tag);
    if (!ok_)
        return;
    const int index = ValueIndexOfWireTag(tag);
    if (index < 0)
        return Fail("unknown value type");
    ReadValueAt(size_t(index), value, std::make_index_sequence<kWireValueTypeCount>{});
}

} // namespace engine
