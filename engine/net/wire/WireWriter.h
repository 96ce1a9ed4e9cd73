#pragma once
// Appends the fields of a wire message to a byte buffer (little-endian, lengths before contents).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/wire/WireProtocol.h"

namespace engine {

class WireWriter {
public:
    explicit WireWriter(Bytes& out) : out_(out) {}

    void operator()(uint8_t v) { out_.push_back(v); }
    void operator()(bool v) { out_.push_back(v ? 1 : 0); }
    void operator()(uint16_t v) { PutRaw(v); }
    void operator()(int16_t v) { PutRaw(uint16_t(v)); }
    void operator()(uint32_t v) { PutRaw(v); }
    void operator()(int32_t v) { PutRaw(uint32_t(v)); }
    void operator()(float v);
    void operator()(const Vector3& v);
    void operator()(const Quaternion& v);
    void operator()(const WireName& name) { PutString16(name.text); }
    void operator()(const std::vector<int32_t>& list);
    void operator()(const Bytes& bytes);
    void operator()(const Args& args);
    void operator()(const Value& value);

    // Lists of records (each with its own Visit).
    template <class T>
    requires requires(T& t, WireWriter& v) { t.Visit(v); }
    void operator()(std::vector<T>& list) {
        (*this)(uint16_t(list.size()));
        for (T& item : list)
            item.Visit(*this);
    }

private:
    template <class U> void PutRaw(U v) {
        for (size_t i = 0; i < sizeof(U); ++i)
            out_.push_back(uint8_t(v >> (8 * i)));
    }
    void PutString16(const std::string& s);
    void PutString32(const std::string& s);

    Bytes& out_;
};

} // namespace engine
