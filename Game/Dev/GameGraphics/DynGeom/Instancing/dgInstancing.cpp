#include "dgInstancing.h"

#include <cstring>

#include "dgInstancingCtrl.h"
#include "oxLog.h"

dgInstancing::~dgInstancing()
{
    if (IsBatchable())
        Disconnect();
}

bool dgInstancing::Connect(const oxString& key, const mshMesh* mesh, bool shadow)
{
    dgInstancingCtrl* controller = dgInstancingCtrl::s_GetInstance();
    if (!controller)
    {
        m_bShadow = shadow ? 1 : 0;
        return false;
    }
    return controller->Connect(*this, key, mesh, shadow);
}

void dgInstancing::Disconnect()
{
    // Without a controller the handle was detached when it went: nothing to leave.
    dgInstancingCtrl* controller = dgInstancingCtrl::s_GetInstance();
    if (!controller && !IsBatchable())
        return;
    if (!controller)
    {
        // A batch no controller owns any more is left alone, never touched.
        Detach();
        return;
    }
    controller->Disconnect(*this);
}

void dgInstancing::SetHiddenWorldMatrix(const mmMatrix44& matrix)
{
    dgInstancingBatch* batch = GetBatch();
    const s32 index = GetHandle().GetGeometryIndex();
    OX_ASSERT_TEXT(batch && index >= 0 && index < batch->GetVisibleGeometryRange(), "CORE", "IsVisible()",
                   "call will fail...");
    if (dgInstanceRecord* record = batch ? batch->GetGeometryAt(index) : nullptr)
        std::memcpy(record->m_afMatrix, &matrix, sizeof(record->m_afMatrix));
}
