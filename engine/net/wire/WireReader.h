#pragma once
// Reads the fields of a wire message with every length checked against the bytes that remain. The first
// failure sticks: later reads return defaults and ok() stays false, so a decoder checks once at the end.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/wire/WireProtocol.h"
#include "engine/net/wire/WireValueTags.h"

namespace engine {

class WireReader {
public:
    WireReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    bool ok() const { return ok_; }
    bool atEnd() const { return p_ == end_; }
    size_t remaining() const { return size_t(end_ - p_); }
    const char* error() const { return error_; }
    void Fail(const char* why);

    void operator()(uint8_t& v);
    void operator()(bool& v);
    void operator()(uint16_t& v) { v = GetRaw<uint16_t>(); }
    void operator()(int16_t& v) { v = int16_t(GetRaw<uint16_t>()); }
    void operator()(uint32_t& v) { v = GetRaw<uint32_t>(); }
    void operator()(int32_t& v) { v = int32_t(GetRaw<uint32_t>()); }
    void operator()(float& v);
    void operator()(Vector3& v);
    void operator()(Quaternion& v);
    void operator()(WireName name);
    void operator()(std::vector<int32_t>& list);
    void operator()(Bytes& bytes);
    void operator()(Args& args);
    void operator()(Value& value);

    // Lists of records (each with its own Visit).
    template <class T>
    requires requires(T& t, WireReader& v) { t.Visit(v); }
    void operator()(std::vector<T>& list) {
        uint16_t count = 0;
        (*this)(count);
        list.clear();
        if (!ok_)
            return;
        if (count > remaining())
            return Fail("list longer than the message");
        list.resize(count);
        for (T& item : list) {
            item.Visit(*this);
            if (!ok_)
                return;
        }
    }

private:
    template <class U> U GetRaw() {
        if (!Need(sizeof(U)))
            return U{};
        U v = 0;
        for (size_t i = 0; i < sizeof(U); ++i)
            v = U(v | (U(p_[i]) << (8 * i)));
        p_ += sizeof(U);
        return v;
    }
    bool Need(size_t n);
    bool Count(uint32_t& count, size_t minElementBytes);
    void String32(std::string& s);
    template <class T> void FixedSizeList(std::vector<T>& list, size_t elementBytes) {
        uint32_t n = 0;
        list.clear();
        if (!Count(n, elementBytes))
            return;
        list.resize(n);
        for (T& item : list)
            (*this)(item);
    }

    // What follows a value's tag, one overload per type of Value (see WireValueTags.h).
    void ValueBody(std::monostate&) {}
    void ValueBody(int32_t& v) { (*this)(v); }
    void ValueBody(float& v) { (*this)(v); }
    void ValueBody(bool& v) { (*this)(v); }
    void ValueBody(std::string& s) { String32(s); }
    void ValueBody(Vector3& v) { (*this)(v); }
    void ValueBody(Quaternion& v) { (*this)(v); }
    void ValueBody(std::vector<int32_t>& list) { (*this)(list); }
    void ValueBody(std::vector<float>& list) { FixedSizeList(list, 4); }
    void ValueBody(std::vector<std::string>& list);
    void ValueBody(std::vector<Vector3>& list) { FixedSizeList(list, 12); }
    void ValueBody(std::vector<Quaternion>& list) { FixedSizeList(list, 16); }
    void ValueBody(Bytes& bytes) { (*this)(bytes); }
    // A type without its own overload is a compile error, not a silent conversion.
    template <class T> void ValueBody(T&) = delete;
    // Reads the body of the alternative with that index in place: the one the value already holds (its
    // storage reused), or a new one.
    template <size_t I> void ReadValueBody(Value& value) {
        ValueBody(value.index() == I ? std::get<I>(value) : value.emplace<I>());
    }
    template <size_t... I> void ReadValueAt(size_t index, Value& value, std::index_sequence<I...>) {
        ((index == I && (ReadValueBody<I>(value), true)) || ...);
    }

    const uint8_t* p_;
    const uint8_t* end_;
    bool ok_ = true;
    const char* error_ = "";
};

} // namespace engine
