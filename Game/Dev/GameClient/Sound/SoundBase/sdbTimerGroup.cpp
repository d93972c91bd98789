/*
 * Connects a handler to a numbered signal group; a null signal or empty handler yields an
 * unconnected connection.
 */
#include "sdbTimerGroup.h"

#include <boost/signals2/connection.hpp>

#include "cglTimerSignal.h"

boost::signals2::connection sdbConnectInGroup(cglTimerSignal* signal, s32 group, const cglTimerHandler& handler)
{
    if (!signal || !handler)
        return boost::signals2::connection();
    return signal->GetSignal().connect(group, handler);
}
