/*
 * Builds a partial record through the shared JSON helpers; {} leaves `partial` null, while
 * {"partial" : ""} gives an empty string.
 */
#include "game/voice/kavrin/PartialResult.h"

#include "game/voice/kavrin/JsonFields.h"

namespace Kavrin {

PartialResult PartialResult::FromJson(std::string_view json) {
    PartialResult record;
    record.partial = ReadText(ParseAnswer(json), "partial");
    return record;
}

} // namespace Kavrin
