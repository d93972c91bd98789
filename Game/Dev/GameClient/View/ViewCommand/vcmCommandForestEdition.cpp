/*
 * Init takes a shared reference to the operation the forest tool currently holds, and Do and Undo
 * drive that same operation through Apply, whose argument is true for undoing. Without an
 * operation both warn, change nothing and return true.
 */
#include "vcmCommandForestEdition.h"

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "slvForestOperation.h"
#include "vcmEditionAccess.h"
#include "vplPSPlacement.h"
#include "vplPlacementForest.h"
#include "vplPlacementManager.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandForestEdition, vcmCommandEdition)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandForestEdition)

namespace
{
constexpr const char* kForestModule = "COMMAND";
} // namespace

void vcmCommandForestEdition::s_FillPropertySet(mpPropertySet<vcmCommandForestEdition>&) {}

vcmCommandForestEdition::vcmCommandForestEdition(ccmCommandDesc* desc, bool record) : vcmCommandEdition(desc, record) {}

vcmCommandForestEdition::~vcmCommandForestEdition() = default;

ccmCommand* vcmCommandForestEdition::Clone() { return OX_NEW(E_POOL) vcmCommandForestEdition(m_pDesc, true); }

bool vcmCommandForestEdition::Init(const oxString* first, const oxString* second)
{
    vcmCommandEdition::Init(first, second);
    vplPlacementManager* manager = vcmEditionPlacementManager();
    // The count is compared first so that the forest index is only used when the manager has that
    // many placements. The cast gives null if a placement of another class sits there, which ends
    // in the same error as a missing tool.
    const auto* tool = manager && manager->GetPlacementCount() > (u32)vplEPlacementType_FOREST
                           ? dynamic_cast<const vplPlacementForest*>(manager->GetPlacement(vplEPlacementType_FOREST))
                           : nullptr;
    m_pEdit = tool ? tool->GetCurrentOperation() : std::shared_ptr<slvForestOperation>();
    if (!m_pEdit)
    {
        OX_ERROR(kForestModule, "[vcmCommandForestEdition] : the forest tool holds no forest edit");
        return false;
    }
    return true;
}

vcmCommandEdition* vcmCommandForestEdition::Duplicate()
{
    auto* copy = OX_NEW(E_POOL) vcmCommandForestEdition(m_pDesc, true);
    copy->CopyEditionFields(*this);
    // The pointer is shared, not the operation copied, so the original and the duplicate see one
    // applied state: after undoing through one, undoing through the other does nothing. It also
    // keeps the operation alive once the tool has moved on to another.
    copy->m_pEdit = m_pEdit;
    return copy;
}

bool vcmCommandForestEdition::Do()
{
    if (!m_pEdit)
    {
        OX_WARNING(kForestModule, "[vcmCommandForestEdition] : a replayed edition has no forest edit; nothing changes");
        return true;
    }
    m_pEdit->Apply(false); // nothing while it is in effect
    return true;
}

bool vcmCommandForestEdition::Undo()
{
    if (!m_pEdit)
    {
        OX_WARNING(kForestModule, "[vcmCommandForestEdition] : a replayed edition has no forest edit; nothing changes");
        return true;
    }
    // The operation's own undo always runs: a second undo in a row would remove the
    // planted trees' places again, or plant removed trees twice.
    if (m_pEdit->IsApplied())
        m_pEdit->Apply(true);
    return true;
}
