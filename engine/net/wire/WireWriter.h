#pragma once
// Appends the fields of a wire message to a byte buffer (little-endian, lengths before contents).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/wire/WireProtocol.h"
#include "engine/net/wire/WireValueTags.h"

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
    template <class T> void FixedSizeList(const std::vector<T>& list) {
        PutRaw(uint32_t(list.size()));
        for (const T& item : list)
            (*this)(item);
    }

    // What follows a value's tag, one overload per type of Value (see WireValueTags.h).
    void ValueBody(std::monostate) {}
    void ValueBody(int32_t v) { (*this)(v); }
    void ValueBody(float v) { (*this)(v); }
    void ValueBody(bool v) { (*this)(v); }
    void ValueBody(const std::string& s) { PutString32(s); }
    void ValueBody(const Vector3& v) { (*this)(v); }
    void ValueBody(const Quaternion& v) { (*this)(v); }
    void ValueBody(const std::vector<int32_t>& list) { (*this)(list); }
    void ValueBody(const std::vector<float>& list) { FixedSizeList(list); }
    void ValueBody(const std::vector<std::string>& list);
    void ValueBody(const std::vector<Vector3>& list) { FixedSizeList(list); }
    void ValueBody(const std::vector<Quaternion>& list) { FixedSizeList(list); }
    void ValueBody(const Bytes& bytes) { (*this)(bytes); }
    // A type without its own overload is a compile error, not a silent conversion.
    template <class T> void ValueBody(const T&) = delete;

    Bytes& out_;
};

} // namespace engine
