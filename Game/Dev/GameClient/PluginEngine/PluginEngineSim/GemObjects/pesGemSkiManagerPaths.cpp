// The ski gem manager's visitor path operations: the path check of a ski
// visit and the skier level a trip's variables take.
#include "oxEnumText.h"
#include "pesESkiLevel.h"
#include "pesGemSkiManager.h"
#include "pesSkiTransportManager.h"
#include "pesSkierProfile.h"
#include "smtSpawnRequest.h"
#include "stCoPath.h"
#include "stPath.h"

namespace
{
// The key a ski tourist's path record takes (as the ski transport manager's search stores it).
constexpr u16 kSkiCheckPathKey = 4;

const pesGemVisitParams* SkiPathParams(const pesGemVisitParams* own)
{
    return own ? own : pesGemSkiParams::s_FindInstance();
}
} // namespace

bool pesGemSkiManager::CheckSkiPath(stCoPath* holder, pesSkiPathCheck& check)
{
    check.m_fSatisfaction = 0.0f;
    const pesGemVisitParams* params = SkiPathParams(GetParams());
    pesSkierProfile* profile = params ? params->GetSkierProfileByLevel(check.m_uSkierLevel) : nullptr;
    if (!profile)
        return false;
    const f32 oldSpan = check.m_fLastNodeEnd - check.m_fLastNodeStart;
    f32 newSpan = oldSpan;
    if (check.m_pSkiPath && check.m_pSkiPath->IsInvalid())
        check.m_pSkiPath = nullptr;
    pesSkiTransportManager* ski = pesSkiTransportManager::s_FindInstance();
    if (!check.m_pSkiPath && ski && holder)
    {
        ski->ComputeSkiPath(holder, E_SKI_PATH_SLOT, check.m_pTourist, profile);
        // A search that found nothing leaves no record, or an empty one.
        check.m_pSkiPath = holder->FindPathRecord(E_SKI_PATH_SLOT, kSkiCheckPathKey);
        if (check.m_pSkiPath && check.m_pSkiPath->IsInvalid())
            check.m_pSkiPath = nullptr;
    }
    if (check.m_pSkiPath && ski)
    {
        // The span is the evaluation's money: what the activities on the way leave of it.
        check.m_fSatisfaction = ski->EvaluateSkiPath(*check.m_pSkiPath, profile, check.m_Result, newSpan,
                                                     check.m_uRichnessId, check.m_iHour);
    }
    check.m_fLastNodeStart += oldSpan - newSpan;
    return true;
}

void pesGemSkiManager::FillPathInfo(stoCoTourist*, stPath* path, smtSpawnRequest* trip)
{
    if (!path || !trip)
        return;
    // The path's context holds the profile its skier level found.
    auto context = std::dynamic_pointer_cast<pesSkiPathContext>(path->GetAttachment());
    const pesSkierProfile* profile = context ? context->GetProfile() : nullptr;
    if (!profile)
        return;
    if (const oxFixedString* name = oxEnumText<pesESkiLevel>::s_GetInstance()->GetText((s32)profile->GetSkierLevel()))
        trip->SetParameter("skierlevel", name->c_str());
}
