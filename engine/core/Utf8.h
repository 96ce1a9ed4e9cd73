#pragma once
#include <string_view>

namespace engine {

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text);

} // namespace engine
