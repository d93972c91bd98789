/*
 * Moves values between the settings group and the shadow manager, and publishes the group's fields
 * as saved keys. Two tables pair each key with a pointer to a member, and both registering and
 * unregistering walk them, so a key added to a table is covered by both. The property tree writes
 * straight into the fields; the manager sees nothing of it until Sync(true) runs.
 */
#include "ggShadowSettings.h"

#include "ggShadowManager.h"
#include "mpPropertySet.h"

namespace
{
struct FloatKey
{
    const char* m_szKey;
    f32 ggShadowSettings::*m_pField;
    const char* m_szHelp;
};
const FloatKey k_FloatKeys[] = {
    {"Bias/Near", &ggShadowSettings::m_fBiasNear,
     "Bias is interpolated between this value at the shadow frustum near plane and Far Bias at the far plane."},
    {"Bias/Far", &ggShadowSettings::m_fBiasFar,
     "Bias is interpolated between this value at the shadow frustum far plane and Near Bias at the near plane."},
    {"ShadowMaxDist", &ggShadowSettings::m_fMaxDistance, "Maximum distance at which shadows are visibles."},
    {"Tsm/EScale", &ggShadowSettings::m_fTsmEScale, nullptr},
    {"Tsm/QScale", &ggShadowSettings::m_fTsmQScale, nullptr},
    {"Tsm/TopScale", &ggShadowSettings::m_fTsmTopScale, nullptr},
    {"FakePickingDist", &ggShadowSettings::m_fFakePickingDistance, nullptr},
    {"SplitFactor", &ggShadowSettings::m_fSplitFactor, nullptr},
};
struct BoolKey
{
    const char* m_szKey;
    bool ggShadowSettings::*m_pField;
};
const BoolKey k_BoolKeys[] = {
    {"DoPicking", &ggShadowSettings::m_bDoPicking},
    {"DoTSM", &ggShadowSettings::m_bDoTSM},
    {"DoPSSM", &ggShadowSettings::m_bDoPSSM},
};

// A null prefix counts as empty. With the prefix "Shadows/" and the key "Bias/Near" the path is
// "Shadows/Shadow/Bias/Near".
oxString KeyPath(const char* prefix, const char* key)
{
    oxString path(prefix ? prefix : "");
    path += "Shadow/";
    path += key;
    return path;
}
} // namespace

void ggShadowSettings::Sync(bool apply)
{
    ggShadowManager* manager = m_pManager;
    if (!manager)
        return;
    const ggShadowStatePtr& record = manager->GetRecord();
    ggTsmProjection& tsm = manager->GetTsm();
    if (apply)
    {
        // Only x and y belong to the group; z is carried over from the record.
        if (record)
            record->m_Bias = P3f(m_fBiasNear, m_fBiasFar, record->m_Bias.z);
        // Setting the distance marks the splits dirty, so an equal value is not set again.
        if (m_fMaxDistance != manager->GetMaxDistance())
            manager->SetMaxDistance(m_fMaxDistance);
        tsm.SetEScale(m_fTsmEScale);
        tsm.SetQScale(m_fTsmQScale);
        tsm.SetTopScale(m_fTsmTopScale);
        manager->SetDoPicking(m_bDoPicking);
        manager->SetFakePickingDistance(m_fFakePickingDistance);
        manager->SetDoTSM(m_bDoTSM);
        manager->SetDoPSSM(m_bDoPSSM);
        // On refusal the field takes the manager's value, so the published key shows what is
        // really in use.
        if (!manager->SetSplitFactor(m_fSplitFactor))
            m_fSplitFactor = manager->GetSplitFactor();
        // Read back for the same reason: the manager may hold something other than what was asked
        // for.
        m_fMaxDistance = manager->GetMaxDistance();
        return;
    }
    // Without a record the two bias fields keep what they had, while the rest is still copied.
    if (record)
    {
        m_fBiasNear = record->m_Bias.x;
        m_fBiasFar = record->m_Bias.y;
    }
    m_fMaxDistance = manager->GetMaxDistance();
    m_fTsmEScale = tsm.GetEScale();
    m_fTsmQScale = tsm.GetQScale();
    m_fTsmTopScale = tsm.GetTopScale();
    m_bDoPicking = manager->GetDoPicking();
    m_fFakePickingDistance = manager->GetFakePickingDistance();
    m_bDoTSM = manager->GetDoTSM();
    m_bDoPSSM = manager->GetDoPSSM();
    m_fSplitFactor = manager->GetSplitFactor();
}

void ggShadowSettings::RegisterProperties(mpPropertyTree& set, const char* prefix)
{
    // The tree is given the addresses of this object's fields, so the group has to stay alive
    // until UnregisterProperties has run.
    for (const FloatKey& key : k_FloatKeys)
        set.AddVariable(KeyPath(prefix, key.m_szKey).c_str(), &(this->*key.m_pField), mpEFlag_SAVABLE, key.m_szHelp);
    for (const BoolKey& key : k_BoolKeys)
        set.AddVariable(KeyPath(prefix, key.m_szKey).c_str(), &(this->*key.m_pField), mpEFlag_SAVABLE);
}

void ggShadowSettings::UnregisterProperties(mpPropertyTree& set, const char* prefix)
{
    // The prefix must be the one used for registering, since the keys are found again by path
    // alone.
    for (const FloatKey& key : k_FloatKeys)
        set.RemovePath(KeyPath(prefix, key.m_szKey).c_str());
    for (const BoolKey& key : k_BoolKeys)
        set.RemovePath(KeyPath(prefix, key.m_szKey).c_str());
}
