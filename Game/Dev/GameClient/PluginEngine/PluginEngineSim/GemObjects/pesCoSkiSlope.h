#pragma once
// A ski slope of the ski gem: only its presence on an entity is used; it saves
// an empty chunk of version 0.
#include "ceComponent.h"

class pesCoSkiSlope : public ceComponent
{
public:
    static constexpr const char* s_szPoolName = "PESCOSKISLOPE";
    static constexpr u16 E_CHUNK_VERSION = 0;

    pesCoSkiSlope();
    ~pesCoSkiSlope() override;

    bool Serialize(oxStreamIO& stream, cbSave* save) override;
};
