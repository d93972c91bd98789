#include "vcmCommandEdition.h"

#include "ccmCommandDesc.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "vcmEditionHistory.h"

MP_IMPLEMENT_DERIVED_PROPERTY_SET(vcmCommandEdition, ccmCommand)
CCM_IMPLEMENT_COMMAND_PROPERTIES(vcmCommandEdition)

void vcmCommandEdition::s_FillPropertySet(mpPropertySet<vcmCommandEdition>& set)
{
    set.AddVariable("Undo", &vcmCommandEdition::m_bUndo, 0, "");
}

vcmCommandEdition::vcmCommandEdition(ccmCommandDesc* desc, bool record) : vcmCommandBase(desc), m_bRecord(record) {}

vcmCommandEdition::~vcmCommandEdition() = default;

bool vcmCommandEdition::Init(const oxString*, const oxString*)
{
    m_bRecord = true;
    return true;
}

bool vcmCommandEdition::Execute()
{
    if (m_bRecord)
    {
        vcmEditionHistory* history = vcmEditionHistory::s_GetInstance();
        if (!history)
            return false;
        history->AddCommand(this);
    }
    return m_bUndo ? Undo() : Do();
}

const char* vcmCommandEdition::GetTypeName() const { return m_pDesc ? m_pDesc->GetName().c_str() : ""; }

void vcmCommandEdition::CopyEditionFields(const vcmCommandEdition& source)
{
    m_pDesc = source.m_pDesc;
    m_uFrameID = source.m_uFrameID;
    m_iStepID = source.m_iStepID;
    m_Plugin = source.m_Plugin;
    m_bUndo = source.m_bUndo;
    m_bRecord = source.m_bRecord;
}
