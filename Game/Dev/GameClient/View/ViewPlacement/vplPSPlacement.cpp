/*
 * Describes the placement section as a set of named properties and lets XML reading and stream
 * serialization both run over that one description. The two prototype names are set through
 * methods that also load the prototype, so name and pointer change together. The pool wraps
 * section building in a loader scope, because those loads can happen while a design file is still
 * being read.
 */
#include "vplPSPlacement.h"

#include "cbSave.h"
#include "ceEntityManager.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"
#include "sbPropertyXML.h"
#include "vplPrototypeLoader.h"

CE_IMPLEMENT_SECTION_PROPERTIES(vplPSPlacement, cePrototypeSection)

void vplPSPlacement::s_FillPropertySet(mpPropertySet<vplPSPlacement>& set)
{
    set.AddVariable("Placement/Type", &vplPSPlacement::m_eType, 0u, "");
    set.AddVariable("Placement/GroundType", &vplPSPlacement::m_eGroundType, 0u, "");
    // Registered through accessors rather than as a plain member: writing the name must run the
    // setter, or the prototype pointer would not follow it. The same goes for the subrogated name.
    set.AddVariable("Placement/DelegatePrototype", &vplPSPlacement::GetDelegatePrototypeName,
                    &vplPSPlacement::SetDelegatePrototypeName, 0u, "");
    set.AddVariable("Placement/SubrogatedPrototype", &vplPSPlacement::GetSubrogatedPrototypeName,
                    &vplPSPlacement::SetSubrogatedPrototypeName, 0u, "");
    // The edition block is mounted with an empty prefix because its own paths already begin with
    // "Placement/". The terraforming and layer blocks get their prefix here.
    if (mpPropertySet<vplPSPlacementEdition>* edition = sbGetClassPropertySet<vplPSPlacementEdition>())
        set.Aggregate(
            edition,
            mpMakeAccessMethod<mpMemberAggregation<vplPSPlacement, vplPSPlacementEdition>>(&vplPSPlacement::m_Edition),
            "");
    if (mpPropertySet<vplPSPlacementTerraforming>* terraforming = sbGetClassPropertySet<vplPSPlacementTerraforming>())
        set.Aggregate(terraforming,
                      mpMakeAccessMethod<mpMemberAggregation<vplPSPlacement, vplPSPlacementTerraforming>>(
                          &vplPSPlacement::m_Terraforming),
                      "Placement/Terraform");
    if (mpPropertySet<vplPsPlacementLayer>* layers = sbGetClassPropertySet<vplPsPlacementLayer>())
        set.Aggregate(
            layers,
            mpMakeAccessMethod<mpMemberAggregation<vplPSPlacement, vplPsPlacementLayer>>(&vplPSPlacement::m_Layers),
            "Placement");
    set.AddVariable("Placement/LayerDisplay", &vplPSPlacement::m_sLayerDisplay, 0u, "");
    set.AddVariable("Placement/DefaultHeightOffset", &vplPSPlacement::m_fDefaultHeightOffset, 0u, "");
    set.AddVariable("Placement/SnapPlugToPlug", &vplPSPlacement::m_bSnapPlugToPlug, 0u, "");
    set.AddVariable("Placement/ForcedAltitudeInterpolation", &vplPSPlacement::m_eForcedAltitudeInterpolation, 0u, "");
}

vplPSPlacement::vplPSPlacement() { BindPool(s_szPoolName); }

vplPSPlacement::~vplPSPlacement() = default;

// The base is default-constructed, not copied, and the new section binds itself to the pool. Only
// the members listed in the assignment carry over.
vplPSPlacement::vplPSPlacement(const vplPSPlacement& other) : cePrototypeSection()
{
    BindPool(s_szPoolName);
    *this = other;
}

// Members are listed by hand, so a new one must be added here or copies lose it. The resolved
// pointers are copied directly; going through the setters would load the prototypes again.
vplPSPlacement& vplPSPlacement::operator=(const vplPSPlacement& other)
{
    if (this == &other)
        return *this;
    m_sDelegatePrototype = other.m_sDelegatePrototype;
    m_sSubrogatedPrototype = other.m_sSubrogatedPrototype;
    m_bSnapPlugToPlug = other.m_bSnapPlugToPlug;
    m_sLayerDisplay = other.m_sLayerDisplay;
    m_fDefaultHeightOffset = other.m_fDefaultHeightOffset;
    m_eForcedAltitudeInterpolation = other.m_eForcedAltitudeInterpolation;
    m_Edition = other.m_Edition;
    m_Terraforming = other.m_Terraforming;
    m_eType = other.m_eType;
    m_pDelegatePrototype = other.m_pDelegatePrototype;
    m_pSubrogatedPrototype = other.m_pSubrogatedPrototype;
    m_Layers = other.m_Layers;
    m_eGroundType = other.m_eGroundType;
    return *this;
}

void vplPSPlacement::SetDelegatePrototypeName(const oxString& name)
{
    // name may be the member itself, as returned by the getter. Then the copy is skipped and only
    // the pointer is resolved again.
    if (&name != &m_sDelegatePrototype)
        m_sDelegatePrototype = name;
    m_pDelegatePrototype = m_sDelegatePrototype.IsEmpty()
                               ? nullptr
                               : vplPrototypeLoader::s_Load(m_sDelegatePrototype.c_str(), "vplPSPlacement");
}

void vplPSPlacement::SetSubrogatedPrototypeName(const oxString& name)
{
    if (&name != &m_sSubrogatedPrototype)
        m_sSubrogatedPrototype = name;
    // An empty name is a valid setting that clears the pointer without an error. A name that fails
    // to load is kept, with a null pointer beside it.
    if (m_sSubrogatedPrototype.IsEmpty())
    {
        m_pSubrogatedPrototype = nullptr;
        return;
    }
    m_pSubrogatedPrototype = vplPrototypeLoader::s_Load(m_sSubrogatedPrototype.c_str(), "vplPSPlacement");
    if (!m_pSubrogatedPrototype)
        OX_ERROR("ViewPlacement", "Cannot open SubrogatedPrototype <%s>", m_sSubrogatedPrototype.c_str());
}

bool vplPSPlacement::Create(oxXML*, oxXMLElement* element)
{
    // Without an element the section keeps its current values, and this counts as success.
    if (!element)
        return true;
    mpIterator iterator;
    GetIterator(iterator);
    if (!iterator.IsValid())
        return false;
    // The paths begin with the section's own element: read from its parent.
    oxXMLElement* parent = element->GetParent();
    // For "Placement/Type" the lookup has to find the "Placement" element first, which is possible
    // only from one level above it. An element without a parent therefore fails.
    return parent && iterator.SerializeXML(parent, 0);
}

bool vplPSPlacement::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // A later version is skipped without touching any member, so the section keeps the values it
    // had.
    if (tag.GetVersion() > E_CHUNK_VERSION)
    {
        tag.Skip();
        return true;
    }
    mpIterator iterator;
    GetIterator(iterator);
    return iterator.IsValid() && iterator.SerializeAll(stream, stream.IsLoading() ? 0 : 3);
}

const vplPSPlacement* vplPSPlacement::s_GetDefaultSection()
{
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!entities)
        return nullptr;
    // The first pool with the PLACEMENT type id settles the answer; the cast gives null if its
    // default section is missing or of another class.
    for (cePrototypeSectionPool* pool : entities->GetPrototypeSectionPools())
    {
        if (pool && pool->GetTypeId() == sbEPrototypeSection_PLACEMENT)
            return dynamic_cast<const vplPSPlacement*>(pool->GetDefaultSection());
    }
    return nullptr;
}

cePrototypeSection* vplPSPlacementPool::CreateSection(oxXML* document, oxXMLElement* element)
{
    // Must stay a named local: it lasts until the base call has returned, while a temporary would
    // end before the section is built.
    vplPrototypeLoader::Scope loading(document);
    return ceTypedPrototypeSectionPool::CreateSection(document, element);
}
