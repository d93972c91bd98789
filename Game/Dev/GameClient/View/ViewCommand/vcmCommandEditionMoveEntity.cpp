#include "vcmCommandEditionMoveEntity.h"

#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "vcmEditionAccess.h"
#include "vplPlacementEditorElement.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandEditionMoveEntity, vcmCommandEdition)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandEditionMoveEntity)

namespace
{
constexpr const char* kMoveModule = "COMMAND";
} // namespace

void vcmCommandEditionMoveEntity::s_FillPropertySet(mpPropertySet<vcmCommandEditionMoveEntity>&) {}

vcmCommandEditionMoveEntity::vcmCommandEditionMoveEntity(ccmCommandDesc* desc, bool record)
    : vcmCommandEdition(desc, record)
{}

vcmCommandEditionMoveEntity::~vcmCommandEditionMoveEntity() = default;

ccmCommand* vcmCommandEditionMoveEntity::Clone() { return OX_NEW(E_POOL) vcmCommandEditionMoveEntity(m_pDesc, true); }

bool vcmCommandEditionMoveEntity::Init(const oxString* first, const oxString* second)
{
    vcmCommandEdition::Init(first, second);
    m_strLabel = "Move Entity";
    const vplPlacementEditorElement* tool = vcmEditorElementTool();
    m_MoveTransform = tool ? tool->GetMoveTransform() : vplEditorMoveTransform();
    m_vSelection = vcmEditionSelection();
    m_pEntity = vcmEntityUnderPlacement();
    m_bCaptured = true;
    m_bShown = tool != nullptr;
    return true;
}

vcmCommandEdition* vcmCommandEditionMoveEntity::Duplicate()
{
    auto* copy = OX_NEW(E_POOL) vcmCommandEditionMoveEntity(m_pDesc, true);
    copy->CopyEditionFields(*this);
    copy->m_pEntity = m_pEntity;
    copy->m_vSelection = m_vSelection;
    copy->m_strLabel = m_strLabel;
    copy->m_MoveTransform = m_MoveTransform;
    copy->m_bCaptured = m_bCaptured;
    return copy;
}

bool vcmCommandEditionMoveEntity::Do()
{
    if (!m_bCaptured)
    {
        OX_WARNING(kMoveModule, "[vcmCommandEditionMoveEntity] : a replayed move has no record; nothing changes");
        return true;
    }
    if (!m_bShown)
        m_MoveTransform.ApplyForward();
    m_bShown = false;
    m_MoveTransform.Commit();
    vcmSetEditionSelection(m_vSelection);
    return true;
}

bool vcmCommandEditionMoveEntity::Undo()
{
    if (!m_bCaptured)
    {
        OX_WARNING(kMoveModule, "[vcmCommandEditionMoveEntity] : a replayed move has no record; nothing changes");
        return true;
    }
    m_bShown = false;
    m_MoveTransform.ApplyBackward();
    m_MoveTransform.Commit();
    vcmSetEditionSelection(m_vSelection);
    return true;
}
