#pragma once
// The built-in entity kinds, in the order of the entity manager's pattern list;
// the text of each value (prefix cut) is the pattern's name.
#include "oxEnumText.h"

OX_ENUM(aenEEntity, aenEEntity_RESIDENCE = 0, aenEEntity_BUILDING, aenEEntity_ROADLINE, aenEEntity_ROADJUNCTION,
        aenEEntity_CITIZEN, aenEEntity_EDITORJUNCTION, aenEEntity_EDITORTRACK, aenEEntity_EDITORELEMENT,
        aenEEntity_EDITORACTOR, aenEEntity_EDITORSAYNETE, aenEEntity_EDITEDPROTOTYPE, aenEEntity_LEVEL,
        aenEEntity_EARTHVIEWAREA, aenEEntity_EDITORLAYOUT, aenEEntity_EDITORSUBLAYOUT, aenEEntity_FOREST,
        aenEEntity_SURFACEPLANE, aenEEntity_SURFACEZONE, aenEEntity_HOTEL, aenEEntity_TOURIST, aenEEntity_ROADMAPZONE,
        aenEEntity_BUILDINGMAPZONE, aenEEntity_MULTILINES, aenEEntity_EMITTER, aenEEntity_TRANSPORTROUTE,
        aenEEntity_COMPANY, aenEEntity_PROJECT, aenEEntity_BARRACK, aenEEntity_GEMTOURISMWORKER, aenEEntity_ZAC_FIRM,
        aenEEntity_ZAC_RESIDENCE, aenEEntity_GEMBUILDING, aenEEntity_PLAZA, aenEEntity_BRUSH, aenEEntity_MULTIBUS,
        aenEEntity_MULTIMETRO, aenEEntity_HUB, aenEEntity_COUNT)

static_assert(aenEEntity_COUNT == 37, "37 built-in entity patterns");
