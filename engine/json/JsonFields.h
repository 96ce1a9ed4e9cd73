#pragma once
// One pass over a record's fields, reading them from a JSON object or writing them into one. A record lists
// its fields once, under the JSON keys they travel as (the field names), in the order they are written:
//
//   struct LoginRequest {
//       std::string email;
//       std::string password;
//       void Fields(engine::JsonFields& json) {
//           json("email", email);
//           json("password", password);
//       }
//   };
//
// Reading: a member that is absent, null or of the wrong type leaves the field as it was (its default);
// unknown members are ignored. Writing: every field is written, in the listed order.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class JsonFields;

// A struct with `void Fields(JsonFields&)`.
template <class T>
concept JsonRecord = requires(T& record, JsonFields& json) {
    record.Fields(json);
};

class JsonFields {
public:
    static JsonFields Reader(const nlohmann::ordered_json& object) { return JsonFields(&object, nullptr); }
    static JsonFields Writer(nlohmann::ordered_json& object) { return JsonFields(nullptr, &object); }

    void operator()(std::string_view key, int& field);
    void operator()(std::string_view key, float& field);
    void operator()(std::string_view key, bool& field);
    void operator()(std::string_view key, std::string& field);
    void operator()(std::string_view key, std::vector<int>& field);
    void operator()(std::string_view key, std::vector<std::string>& field);

    // A record inside a record travels as a nested object.
    template <JsonRecord R> void operator()(std::string_view key, R& field) {
        if (out_) {
            nlohmann::ordered_json object = nlohmann::ordered_json::object();
            JsonFields writer = Writer(object);
            field.Fields(writer);
            (*out_)[std::string(key)] = std::move(object);
        } else if (const nlohmann::ordered_json* member = Member(key); member && member->is_object()) {
            JsonFields reader = Reader(*member);
            field.Fields(reader);
        }
    }

private:
    JsonFields(const nlohmann::ordered_json* in, nlohmann::ordered_json* out) : in_(in), out_(out) {}
    // The member of that key in the object being read, or null.
    const nlohmann::ordered_json* Member(std::string_view key) const;

    const nlohmann::ordered_json* in_;
    nlohmann::ordered_json* out_;
};

} // namespace engine
