/*
 * Names the type a Value holds by using the variant's index into a table, which must follow the
 * order of alternatives in Value.
 */
#include "engine/core/Value.h"

namespace engine {

const char* ValueTypeName(const Value& v) {
    static constexpr const char* kNames[] = {"none",      "int",          "float", "bool",    "string",
                                             "Vector3",   "Quaternion",   "int[]", "float[]", "string[]",
                                             "Vector3[]", "Quaternion[]", "byte[]"};
    return kNames[v.index()];
}

} // namespace engine
