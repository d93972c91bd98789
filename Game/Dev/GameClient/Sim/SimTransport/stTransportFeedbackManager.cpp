/*
 * Keeps a pool of feedback objects and a list of the feedbacks raised, each list entry pairing a
 * pool object with the object concerned. Notification 11 fills a definition table with one slot
 * per road error, and AddFeedback looks its error up there. The nth list entry uses the nth pool
 * object, so emptying the list makes the objects reusable without freeing them. Only Stop and the
 * destructor delete the pool.
 */
#include "stTransportFeedbackManager.h"

#include <cstdio>

#include "oxLog.h"

namespace
{
constexpr s32 kNotifyLoadDefinitions = 11;

const char* ErrorName(s32 value)
{
    const oxFixedString* name = oxEnumText<scnEFeedbackStandardInfo>::s_GetInstance()->GetText(value);
    return name ? name->c_str() : "?";
}
} // namespace

stTransportFeedbackManager::stTransportFeedbackManager() { m_sName = "stTransportFeedbackManager"; }

stTransportFeedbackManager::~stTransportFeedbackManager() { ClearPool(); }

void stTransportFeedbackManager::OnNotify(s32 type, s32 param, void* data)
{
    (void)param;
    (void)data;
    if (type == kNotifyLoadDefinitions)
        LoadDefinitions();
}

void stTransportFeedbackManager::LoadDefinitions()
{
    // Appended without emptying first: Stop empties the list.
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    for (s32 error = scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION;
         error <= scnEFeedbackStandardInfo_ERROR_ROAD_SECTION_ACUTE_ANGLE; ++error)
    {
        char xml[160];
        std::snprintf(xml, sizeof(xml), "<ID>%s</ID>", ErrorName(error));
        // A definition that is not found still takes a slot as null, because AddFeedback derives
        // the index from the error value and a gap would shift every later error.
        m_vpFeedbackDefinition.push_back(feedbacks ? feedbacks->FindDefinition(xml) : nullptr);
    }
}

void stTransportFeedbackManager::ClearPool()
{
    for (scnFeedback* object : m_vpFeedbackObject)
        delete object;
    m_vpFeedbackObject.clear();
}

bool stTransportFeedbackManager::Stop()
{
    m_vpFeedbackDefinition.clear();
    ClearPool();
    m_vFeedback.clear();
    return cmBaseManager::Stop();
}

bool stTransportFeedbackManager::Reset(s32 arg)
{
    // The pool survives a reset, so the next feedbacks reuse its objects from the first one on.
    if (arg == 0)
        m_vFeedback.clear();
    return true;
}

void stTransportFeedbackManager::AddFeedback(scnEFeedbackStandardInfo error, const void* object, const P3f& position)
{
    const s32 i = (s32)error - scnEFeedbackStandardInfo_ERROR_ROAD_COLLISION;
    if (i < 0 || i >= (s32)m_vpFeedbackDefinition.size())
    {
        // The definitions come from data: a missing one must not end a road rebuild.
        OX_ERROR("SimTransport", "Invalid feedback error <%s>", ErrorName(error));
        return;
    }
    scnFeedbackDefinition* definition = m_vpFeedbackDefinition[i];
    if (!definition)
        return;
    const u32 n = (u32)m_vFeedback.size();
    // With n feedbacks listed, object n must exist: after three feedbacks and a clear, n is 0 and
    // the first object serves again.
    while (m_vpFeedbackObject.size() < n + 1)
    {
        scnFeedback* made = new scnFeedback();
        made->SetExternal(true);
        m_vpFeedbackObject.push_back(made);
    }
    scnFeedback* feedback = m_vpFeedbackObject[n];
    m_vFeedback.push_back(stTransportFeedback{feedback, object});
    feedback->SetDefinition(definition);
    feedback->SetPosition(position);
}

scnFeedback* stTransportFeedbackManager::FindFeedback(const void* object, u32& position) const
{
    // For entries of objects A, B, A, a search for A from 0 returns entry 0 and leaves position 1;
    // the next returns entry 2 and leaves 3; the third returns null.
    for (; position < m_vFeedback.size(); ++position)
        if (m_vFeedback[position].m_pObject == object)
            return m_vFeedback[position++].m_pFeedback;
    position = (u32)m_vFeedback.size();
    return nullptr;
}
