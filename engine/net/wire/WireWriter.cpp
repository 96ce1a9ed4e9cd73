#include "engine/net/wire/WireWriter.h"

#include <bit>

namespace engine {

void WireWriter::operator()(float v) {
    PutRaw(std::bit_cast<uint32_t>(v));
}

void WireWriter::operator()(const Vector3& v) {
    (*this)(v.x);
    (*this)(v.y);
    (*this)(v.z);
}

void WireWriter::operator()(const Quaternion& v) {
    (*this)(v.x);
    (*this)(v.y);
    (*this)(v.z);
    (*this)(v.w);
}

void WireWriter::PutString16(const std::string& s) {
    PutRaw(uint16_t(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

void WireWriter::PutString32(const std::string& s) {
    PutRaw(uint32_t(s.size()));
    out_.insert(out_.end(), s.begin(), s.end());
}

void WireWriter::operator()(const std::vector<int32_t>& list) {
    PutRaw(uint32_t(list.size()));
    for (int32_t v : list)
        (*this)(v);
}

void WireWriter::operator()(const Bytes& bytes) {
    PutRaw(uint32_t(bytes.size()));
    out_.insert(out_.end(), bytes.begin(), bytes.end());
}

void WireWriter::operator()(const Args& args) {
    (*this)(uint8_t(args.size()));
    for (const Value& v : args)
        (*this)(v);
}

void WireWriter::operator()(const Value& value) {
    (*this)(uint8_t(value.index()));
    std::visit(
        [this]<class T>(const T& v) {
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, std::string>) {
                PutString32(v);
            } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
                PutRaw(uint32_t(v.size()));
                for (const std::string& s : v)
                    PutString32(s);
            } else if constexpr (std::is_same_v<T, std::vector<float>> ||
                                 std::is_same_v<T, std::vector<Vector3>> ||
                                 std::is_same_v<T, std::vector<Quaternion>>) {
                PutRaw(uint32_t(v.size()));
                for (const auto& item : v)
                    (*this)(item);
            } else {
                (*this)(v); // int32, float, bool, Vector3, Quaternion, int32[], bytes
            }
        },
        value);
}

} // namespace engine
