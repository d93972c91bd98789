#pragma once
// The classes of the live layer's actors, by name in files and scripts.
#include "oxEnumText.h"

OX_ENUM(lsnEActorClass, lsnEActorClass_UNDEFINED = 0, lsnEActorClass_STATIC, lsnEActorClass_WAYPOINT,
        lsnEActorClass_PAWN, lsnEActorClass_VEHICLE, lsnEActorClass_PEDESTRIAN, lsnEActorClass_SAYNETE,
        lsnEActorClass_AVATAR, lsnEActorClass_EMITTER, lsnEActorClass_PARTICLEEMITTER, lsnEActorClass_SOUNDEMITTER,
        lsnEActorClass_VEHICLE_TUGGING, lsnEActorClass_VEHICLE_BUS, lsnEActorClass_VEHICLE_GHOST,
        lsnEActorClass_VEHICLE_METRO, lsnEActorClass_COUNT)
