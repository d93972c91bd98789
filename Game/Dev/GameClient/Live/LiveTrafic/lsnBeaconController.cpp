/*
 * Counts the BEACON entries in the layout found for a context, starting from zero at each call, so
 * a context without a layout gives zero and still succeeds.
 */
#include "lsnBeaconController.h"

#include "lsnSayneteController.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryBinding.h"
#include "sltLayoutInstance.h"

lsnBeaconController::~lsnBeaconController() = default;

bool lsnBeaconController::TryBind(lsnCoContext* context, bool)
{
    m_uBeaconCount = 0;
    if (sltLayoutInstance* layout = lsnSayneteController::s_GetLayout(context))
        for (const sltLayoutEntryBinding* entry : layout->GetBindings())
            if (entry && entry->GetEntry() && entry->GetEntry()->GetType() == sltELayoutEntryType_BEACON)
                ++m_uBeaconCount;
    return true;
}
