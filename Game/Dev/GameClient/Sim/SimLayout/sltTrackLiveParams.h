#pragma once
// Display and traffic settings of a layout track, copied into pattern tracks.
#include "oxString.h"
#include "strTrackTypes.h"

class oxStreamIO;

class sltTrackLiveParams
{
    STR_DECLARE_PROPERTY_SET(sltTrackLiveParams)
public:
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sltTrackLiveParams() = default;

    // Below save version 17 an obsolete 8-byte block comes first.
    bool Serialize(oxStreamIO& stream, s32 saveVersion);

    oxString m_Casting;
    f32 m_fWidth = 0.0f;
    bool m_bTrafficEnabled = true;
    bool m_bRoadToSidewayJunction = false;
};
