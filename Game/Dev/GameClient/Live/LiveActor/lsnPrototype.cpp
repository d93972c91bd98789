/*
 * Binds the fields of actor prototypes to the text paths of ".actor" files and answers which actor
 * classes a prototype counts as. Two kinds of property set are at work: the constructor fills one
 * per object with the addresses of that object's members, which ReadProperties reads, while the
 * typed classes describe theirs through member pointers, which ReadKeys reaches by the virtual
 * GetProperties. The casting keys go a third way, through the inherited SerializeXML, and are
 * looked up by path.
 */
#include "lsnPrototype.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpRestriction.h"
#include "oxXML.h"

namespace
{
// The animation keys pick ".motion" files from the install folder in editors.
void MotionFileFilter(mpProperty* node)
{
    // A null node, or one without a raw variable, is passed over, so callers can hand in the
    // result of AddVariable unchecked.
    if (mpBaseVariable* variable = node ? node->GetRawVariable() : nullptr)
        variable->SetRestriction(mpRestriction<oxString>::MakeFileFilter(oxString("./"), "*.motion"));
}
} // namespace

lsnPrototype::lsnPrototype(lsnEActorClass actorClass)
    : m_eClass(actorClass)
    , m_pPropertySet(std::make_unique<mpPropertyTree>())
{
    // A virtual call made in a constructor stays at this class's level, so an override of
    // RegisterProperties in a derived type would not run from here.
    RegisterProperties();
}

lsnPrototype::~lsnPrototype() = default;

void lsnPrototype::RegisterProperties()
{
    mpPropertyTree& set = *m_pPropertySet;
    set.AddVariable("actor/class", &m_eClass, mpEFlag_READONLY, "");
    set.AddVariable("actor/displayobject/pickable", &m_bPickable, 0, "");
    set.AddVariable("casting/service", &m_sService, 0, "");
    // Mounts the description's own paths next to "pickable": "actor/displayobject/resourcefile"
    // ends in m_oDisplayDesc, while "actor/displayobject/pickable" is a member of the prototype
    // itself.
    set.Aggregate(doObjectDesc::s_GetPropertySet(),
                  mpMakeAccessMethod<mpAccessSimplePtr<doObjectDesc>>(&m_oDisplayDesc), "actor/displayobject");
}

void lsnPrototype::ReadProperties(const oxXMLElement& document)
{
    mpIterator iterator;
    m_pPropertySet->GetIterator(iterator);
    iterator.SerializeXML(const_cast<oxXMLElement*>(&document), 0);
}

mpIterator& lsnPrototype::GetProperties(mpIterator& out) { return out; }

mpProperty* lsnPrototype::GetProperty(const char*) { return nullptr; }

void lsnPrototype::ReadKeys(const oxXMLElement& document)
{
    mpIterator iterator;
    GetProperties(iterator);
    // The base's GetProperties leaves the iterator without a set, as for way points and emitters,
    // which have no typed keys to read.
    if (iterator.GetPropertySet())
        iterator.SerializeXML(const_cast<oxXMLElement*>(&document), 0);
}

MP_IMPLEMENT_PROPERTY_SET(lsnPrototype_Static)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnPrototype_Static, GetProperties)

void lsnPrototype_Static::s_FillPropertySet(mpPropertySet<lsnPrototype_Static>& set)
{
    MotionFileFilter(set.AddVariable("static/animation/default", &lsnPrototype_Static::m_strDefaultAnimation, 0, ""));
    MotionFileFilter(set.AddVariable("static/animation/move", &lsnPrototype_Static::m_strMoveAnimation, 0, ""));
    set.AddVariable("static/prefix", &lsnPrototype_Static::m_strPrefix, 0, "");
}

// Pedestrians and avatars have no set of their own and read these pawn keys through the inherited
// GetProperties, just as saynetes read the static ones.
MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsnPrototype_Pawn, lsnPrototype_Static)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnPrototype_Pawn, GetProperties)

void lsnPrototype_Pawn::s_FillPropertySet(mpPropertySet<lsnPrototype_Pawn>& set)
{
    set.AddVariable("pawn/halfwidth", &lsnPrototype_Pawn::m_fHalfWidth, 0, "");
    set.AddVariable("pawn/halflength", &lsnPrototype_Pawn::m_fHalfLength, 0, "");
    set.AddVariable("pawn/velocity", &lsnPrototype_Pawn::m_fVelocity, 0, "");
    set.AddVariable("pawn/acceleration", &lsnPrototype_Pawn::m_fAcceleration, 0, "");
    // The path is already bound to the static move animation with the same type: the set keeps
    // that binding, so this field is never read from a file.
    MotionFileFilter(set.AddVariable("static/animation/move", &lsnPrototype_Pawn::m_strWalkAnimation, 0, ""));
    set.AddVariable("pawn/displaysettings/quad", &lsnPrototype_Pawn::m_bQuadSetting, 0, "");
    set.AddVariable("pawn/displaysettings/shadow", &lsnPrototype_Pawn::m_bShadowSetting, 0, "");
    set.AddVariable("pawn/displaysettings/forcecastshadow", &lsnPrototype_Pawn::m_bForceCastShadowSetting, 0, "");
}

MP_IMPLEMENT_DERIVED_PROPERTY_SET(lsnPrototype_Vehicle, lsnPrototype_Pawn)
MP_IMPLEMENT_PROPERTY_ACCESSORS(lsnPrototype_Vehicle, GetProperties)

void lsnPrototype_Vehicle::s_FillPropertySet(mpPropertySet<lsnPrototype_Vehicle>& set)
{
    set.AddVariable("pawn/DistanceToCabin", &lsnPrototype_Vehicle::m_fDistanceToCabin, 0, "");
}

bool lsnPrototype::IsKindOf(lsnEActorClass) const { return false; }

bool lsnPrototype_Static::IsKindOf(lsnEActorClass actorClass) const
{
    // The base is called by its qualified name, which turns virtual dispatch off; an unqualified
    // call would come back to the object's own override without end.
    return actorClass == lsnEActorClass_STATIC || lsnPrototype::IsKindOf(actorClass);
}

bool lsnPrototype_WayPoint::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_WAYPOINT || lsnPrototype::IsKindOf(actorClass);
}

bool lsnPrototype_Pawn::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_PAWN || lsnPrototype_Static::IsKindOf(actorClass);
}

bool lsnPrototype_Vehicle::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_VEHICLE || lsnPrototype_Pawn::IsKindOf(actorClass);
}

bool lsnPrototype_Pedestrian::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_PEDESTRIAN || lsnPrototype_Pawn::IsKindOf(actorClass);
}

// Asked for STATIC, an avatar fails on AVATAR, PEDESTRIAN and PAWN, then matches in
// lsnPrototype_Static; asked for VEHICLE, it falls through to the base and gives false.
bool lsnPrototype_Avatar::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_AVATAR || lsnPrototype_Pedestrian::IsKindOf(actorClass);
}

bool lsnPrototype_Saynete::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_SAYNETE || lsnPrototype_Static::IsKindOf(actorClass);
}

// This branch has no static level, so no emitter matches STATIC; particle and sound emitters both
// match EMITTER but not each other.
bool lsnPrototype_Emitter::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_EMITTER || lsnPrototype::IsKindOf(actorClass);
}

bool lsnPrototype_ParticleEmitter::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_PARTICLEEMITTER || lsnPrototype_Emitter::IsKindOf(actorClass);
}

bool lsnPrototype_SoundEmitter::IsKindOf(lsnEActorClass actorClass) const
{
    return actorClass == lsnEActorClass_SOUNDEMITTER || lsnPrototype_Emitter::IsKindOf(actorClass);
}

void lsnPrototype::ReadCasting(const oxXMLElement& document) { SerializeXML(&document, "casting"); }

bool lsnPrototype::GetCastingValue(const std::string& path, std::string& out) const
{
    // Read into a local first, so that out keeps its old value when the result is false.
    oxString text;
    if (GetPropertyText(path.c_str(), text) != EText_READ)
        return false;
    out = text.c_str();
    return true;
}
