/*
 * Appends fields to out_ in the layout WireReader decodes: numbers low byte first, strings and
 * lists behind a count, and a Value behind its tag byte. Nothing marks where a field starts, so
 * both sides must visit the same fields in the same order.
 */
#include "engine/net/wire/WireWriter.h"

#include <bit>

namespace engine {

void WireWriter::operator()(float v) {
    // Sends the float's bits unchanged: 1.0f becomes 00 00 80 3F.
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

// Names take a 2-byte length, strings inside values a 4-byte one: "ab" is 02 00 61 62 here.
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

void WireWriter::ValueBody(const std::vector<std::string>& list) {
    PutRaw(uint32_t(list.size()));
    for (const std::string& s : list)
        PutString32(s);
}

void WireWriter::operator()(const Value& value) {
    (*this)(uint8_t(WireValueTagOf(value)));
    // An empty value writes no body, only its tag.
    std::visit([this](const auto& v) { ValueBody(v); }, value);
}

} // namespace engine
