#include "sbPsEntityPosition.h"

#include "cbSave.h"
#include "oxStreamIO.h"

sbPsEntityPosition::sbPsEntityPosition()
{
    BindPool("ENTITYPOSITION");
}
sbPsEntityPosition::~sbPsEntityPosition() = default;

bool sbPsEntityPosition::Create(oxXML*, oxXMLElement*)
{
    return true;
}

namespace
{
bool SerializeFlag(oxStreamIO& stream, bool& flag)
{
    u8 byte = flag ? 1 : 0;
    if (stream.SerializeU8(byte) != 1)
        return false;
    flag = byte != 0;
    return true;
}
} // namespace

bool sbPsEntityPosition::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool complete = stream.SerializeF32(m_oSize.x) == 1;
    complete = stream.SerializeF32(m_oSize.y) == 1 && complete;
    complete = stream.SerializeF32(m_fHeight) == 1 && complete;
    if (version >= 1)
        complete = SerializeFlag(stream, m_bGardenAsCarpet) && complete;
    if (version >= 2)
        complete = SerializeFlag(stream, m_bUsePlugOrientationForSnap) && complete;
    if (version >= 3)
        complete = SerializeFlag(stream, m_bAllowSnapAround) && complete;
    if (version >= 4)
    {
        complete = SerializeFlag(stream, m_bUseCollisionShape) && complete;
        complete = SerializeFlag(stream, m_bMustConnectToRoad) && complete;
        complete = stream.SerializeF32(m_fFundamentHeight) == 1 && complete;
    }
    if (version >= 5)
        complete = SerializeFlag(stream, m_bUseWaterBorderOrientation) && complete;
    if (version >= 6)
        complete = SerializeFlag(stream, m_bRoadBuilding) && complete;
    if (version >= 7)
        complete = SerializeFlag(stream, m_bPlugValidationMustMatchTracks) && complete;
    if (version >= 8)
        complete = SerializeFlag(stream, m_bSnapOnTerrainOnly) && complete;
    return complete;
}
