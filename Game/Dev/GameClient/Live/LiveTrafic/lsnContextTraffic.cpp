/*
 * Makes both controllers and returns them as the base type; the traffic calls cast back unchecked,
 * so the pointer passed must really be a lsnTraficController.
 */
#include "lsnContextTraffic.h"

#include "lsnBeaconController.h"
#include "lsnTraficController.h"

lsnContextController* lsnNewTraficController() { return new lsnTraficController(); }

lsnContextController* lsnNewBeaconController() { return new lsnBeaconController(); }

void lsnRebuildTrafficContext(lsnContextController* traffic, lsnCoContext* context)
{
    static_cast<lsnTraficController*>(traffic)->RebuildContext(context);
}

void lsnClearTrafficBindings(lsnContextController* traffic)
{
    static_cast<lsnTraficController*>(traffic)->ClearBindings();
}
