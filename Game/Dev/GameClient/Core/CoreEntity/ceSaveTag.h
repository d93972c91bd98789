#pragma once
// The save's class tags of the entity model (cbSave::RegisterObject): a
// pointer asked for with a tag resolves to nothing of another class.
#include "oxTypes.h"

namespace ceSaveTag
{
inline constexpr u32 E_COMPONENT = 0x504d4f43u; // "COMP"
inline constexpr u32 E_PROTOTYPE = 0x544f5250u; // "PROT"
} // namespace ceSaveTag
