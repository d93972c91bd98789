#include "sgmCompany.h"

#include <algorithm>

#include "cbSave.h"
#include "ceSaveTag.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sgmCoCompanyAgent.h"
#include "sgmGemManager.h"
#include "sgmPsCompany.h"

namespace
{
constexpr const char* kCompanyModule = "SimGem";
} // namespace

void sgmCompany::AddMember(sgmCoCompanyAgent* agent)
{
    if (!agent || std::find(m_vpMembers.begin(), m_vpMembers.end(), agent) != m_vpMembers.end())
        return;
    m_vpMembers.push_back(agent);
    if (m_pGemManager && agent->GetSection() && agent->GetSection()->IsHeadquarter())
        m_pGemManager->AddHeadquarter(agent);
}

void sgmCompany::RemoveMember(sgmCoCompanyAgent* agent)
{
    auto found = std::find(m_vpMembers.begin(), m_vpMembers.end(), agent);
    if (found == m_vpMembers.end())
        return;
    m_vpMembers.erase(found);
    if (m_pGemManager)
        m_pGemManager->RemoveHeadquarter(agent);
}

bool sgmCompany::Serialize(oxStreamIO& stream, cbSave& save)
{
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    const u16 version = tag.GetVersion();
    if (!tag.IsValid() || (loading && version > E_CHUNK_VERSION))
    {
        OX_ERROR(kCompanyModule, "Company: damaged chunk");
        if (loading)
            tag.Skip();
        return false;
    }
    if (version >= 3)
        save.SerializePointer(m_pCoCompany, ceSaveTag::E_COMPONENT);
    if (version >= 2)
    {
        u8 topLevel = m_bTopLevel ? 1 : 0;
        stream.SerializeU8(topLevel);
        m_bTopLevel = topLevel != 0;
    }
    else if (loading)
        m_bTopLevel = true;
    if (version >= 1)
    {
        // The account keeps its own chunk; it is not held here.
        cbSerializeTag account(stream, 0);
        if (loading)
            account.Skip();
    }
    save.RegisterObject(this, E_SAVE_TAG);
    u32 count = (u32)m_vpMembers.size();
    if (stream.SerializeU32(count) != 1 || (loading && (u64)count * 4u > tag.GetBytesLeft()))
    {
        OX_ERROR(kCompanyModule, "Company: the member list runs past the chunk");
        if (loading)
            tag.Skip();
        return false;
    }
    if (loading)
        m_vpMembers.assign(count, nullptr);
    for (sgmCoCompanyAgent*& member : m_vpMembers)
        save.SerializePointer(member, ceSaveTag::E_COMPONENT);
    return true;
}
