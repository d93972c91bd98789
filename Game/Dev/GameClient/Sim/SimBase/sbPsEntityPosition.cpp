/*
 * Loads, stores and publishes the entity position settings of a prototype. s_FillPropertySet ties
 * XML paths to the fields, and Create reads a design element through those paths, leaving fields
 * the file does not mention as they are. Serialize moves the same fields through a binary stream,
 * where the chunk's version decides how many of them are present. The paths and the stream layout
 * are independent, so a new field has to be added to both.
 */
#include "sbPsEntityPosition.h"

#include <cstring>

#include "cbSave.h"
#include "oxLog.h"
#include "mpPropertyManager.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbPropertyXML.h"

CE_IMPLEMENT_SECTION_PROPERTIES(sbPsEntityPosition, cePrototypeSection)

namespace
{
// The element of the section in a design file, and the first part of its paths.
constexpr const char* kEntityPositionElement = "EntityPosition";
} // namespace

// Every path starts with "EntityPosition/", which makes that node the single step between the root
// and the values; Create relies on it when it starts one level down. The tables pair a path with a
// member pointer, and the fundament height is registered between them.
void sbPsEntityPosition::s_FillPropertySet(mpPropertySet<sbPsEntityPosition>& set)
{
    set.AddVariable("EntityPosition/CollisionShape/Dimension", &sbPsEntityPosition::GetDimension,
                    &sbPsEntityPosition::SetDimension, 0, "");
    set.AddVariable("EntityPosition/CollisionShape/Height", &sbPsEntityPosition::GetHeight,
                    &sbPsEntityPosition::SetHeight, 0, "");
    const struct
    {
        const char* path;
        bool sbPsEntityPosition::*member;
    } flags[] = {
        {"EntityPosition/CollisionShape/Use", &sbPsEntityPosition::m_bUseCollisionShape},
        {"EntityPosition/UsePlugOrientationForSnap", &sbPsEntityPosition::m_bUsePlugOrientationForSnap},
        {"EntityPosition/AllowSnapAround", &sbPsEntityPosition::m_bAllowSnapAround},
        {"EntityPosition/GardenAsCarpet", &sbPsEntityPosition::m_bGardenAsCarpet},
        {"EntityPosition/MustConnectToRoad", &sbPsEntityPosition::m_bMustConnectToRoad},
    };
    for (const auto& f : flags)
        set.AddVariable(f.path, f.member, 0, "");
    set.AddVariable("EntityPosition/CollisionShape/FundamentHeight", &sbPsEntityPosition::m_fFundamentHeight, 0, "");
    const struct
    {
        const char* path;
        bool sbPsEntityPosition::*member;
    } later[] = {
        {"EntityPosition/UseWaterBorderOrientation", &sbPsEntityPosition::m_bUseWaterBorderOrientation},
        {"EntityPosition/RoadBuilding", &sbPsEntityPosition::m_bRoadBuilding},
        {"EntityPosition/PlugValidationMustMatchTracks", &sbPsEntityPosition::m_bPlugValidationMustMatchTracks},
        {"EntityPosition/SnapOnTerrainOnly", &sbPsEntityPosition::m_bSnapOnTerrainOnly},
    };
    for (const auto& f : later)
        set.AddVariable(f.path, f.member, 0, "");
}

sbPsEntityPosition::sbPsEntityPosition() { BindPool("ENTITYPOSITION"); }
sbPsEntityPosition::~sbPsEntityPosition() = default;

// Returns true in every case: without an element or a property set the fields stay untouched, and
// a value that does not read is logged while the remaining ones are still taken.
bool sbPsEntityPosition::Create(oxXML*, oxXMLElement* element)
{
    mpPropertySet<sbPsEntityPosition>* set = sbGetClassPropertySet<sbPsEntityPosition, cePrototypeSection>();
    if (!element || !set || !set->GetRoot())
        return true;
    // A design file hands over the section's own <EntityPosition> element, whose
    // children are the values; a section document (and older design files) hold the
    // values one <EntityPosition> further in.
    mpProperty* from = set->GetRoot();
    // Reading matches the children of the element with the sons of the starting node. For
    // <EntityPosition><CollisionShape><Height>, the start has to be the EntityPosition node,
    // because the root has no son named CollisionShape and the values would be skipped without an
    // error. If the element holds another EntityPosition inside, the root is the right start.
    if (std::strcmp(element->GetName(), kEntityPositionElement) == 0 && !element->FindPath(kEntityPositionElement))
        if (mpProperty* own = from->FindSon(kEntityPositionElement))
            from = own;
    if (!sbReadPropertiesXML(from, this, element, false))
        OX_ERROR("SimBase", "[sbPsEntityPosition] a value of the ENTITYPOSITION section could not be read");
    return true;
}

namespace
{
// One byte per flag, for both directions: when loading, the byte is replaced and any non-zero
// value reads as true; when saving, the flag comes back unchanged. A failed transfer leaves the
// flag alone.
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
    // Each transfer is called before "&& complete", so the later fields are still attempted after
    // a failure and the result remembers it.
    bool complete = stream.SerializeF32(m_oSize.x) == 1;
    complete = stream.SerializeF32(m_oSize.y) == 1 && complete;
    complete = stream.SerializeF32(m_fHeight) == 1 && complete;
    // The fields stand in the order of the version that brought them. A version 3 chunk ends after
    // the snap-around flag, and everything below keeps its value. A new field goes at the end,
    // under a higher E_CHUNK_VERSION; inserting or reordering would shift the bytes of stored
    // chunks.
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
