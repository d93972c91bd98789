#pragma once
// The two context controllers of the traffic that the context manager holds (the traffic's and
// the beacons'), made and reached through these functions, which LiveTrafic defines
// (lsnContextTraffic.cpp there): the scenes' room names the traffic's controllers without
// including them.
class lsnCoContext;
class lsnContextController;

// A new traffic controller and a new beacon controller, not yet initialised; the caller owns
// each and deletes it with delete.
lsnContextController* lsnNewTraficController();
lsnContextController* lsnNewBeaconController();
// What the traffic controller made by lsnNewTraficController does when an entity's layouts
// change (its context is rebuilt) and when the context manager is disabled (its bindings are
// cleared).
void lsnRebuildTrafficContext(lsnContextController* traffic, lsnCoContext* context);
void lsnClearTrafficBindings(lsnContextController* traffic);
