/*
 * Registers the track settings as named properties and streams casting, width and the traffic flag
 * in that fixed order.
 */
#include "sltTrackLiveParams.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"

MP_IMPLEMENT_PROPERTY_SET(sltTrackLiveParams)

void sltTrackLiveParams::s_FillPropertySet(mpPropertySet<sltTrackLiveParams>& set)
{
    set.AddVariable("TrafficEnabled", &sltTrackLiveParams::m_bTrafficEnabled, 0, "");
    set.AddVariable("Casting", &sltTrackLiveParams::m_Casting, 0, "");
    set.AddVariable("Width", &sltTrackLiveParams::m_fWidth, 0, "");
    set.AddVariable("RoadToSidewayJunction", &sltTrackLiveParams::m_bRoadToSidewayJunction, 0, "");
}

MP_IMPLEMENT_PROPERTY_ACCESSORS(sltTrackLiveParams, GetProperties)

bool sltTrackLiveParams::Serialize(oxStreamIO& stream, s32 saveVersion)
{
    // The block has to be passed over or the casting would be read from the wrong position. Bytes
    // read here are dropped, and saving at such a version writes eight zeros.
    if (saveVersion < 17)
    {
        u8 zeros[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        stream.Serialize(zeros, 1, 8);
    }
    m_Casting.SerializeStr(stream);
    stream.SerializeF32(m_fWidth);
    u8 enabled = m_bTrafficEnabled ? 1 : 0;
    stream.SerializeU8(enabled);
    m_bTrafficEnabled = enabled != 0;
    return true;
}
