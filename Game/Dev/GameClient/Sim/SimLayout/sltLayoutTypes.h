#pragma once
// Enumerations shared by the building-layout subsystem.
#include "oxEnumText.h"

OX_ENUM(sltELayoutEntryType, sltELayoutEntryType_UNDEFINED = -1, sltELayoutEntryType_DUMMY = 0,
        sltELayoutEntryType_JUNCTION = 1, sltELayoutEntryType_TRACK = 2, sltELayoutEntryType_ACTOR = 3,
        sltELayoutEntryType_SAYNETE = 4, sltELayoutEntryType_TREE = 5, sltELayoutEntryType_FURNITURE = 6,
        sltELayoutEntryType_PLUG = 7, sltELayoutEntryType_LINEAR = 8, sltELayoutEntryType_SUBLAYOUT = 9,
        sltELayoutEntryType_CARPETPATTERN = 10, sltELayoutEntryType_COLLISIONBOX = 11, sltELayoutEntryType_BEACON = 12,
        sltELayoutEntryType_PLACEMENTDUMMY = 13, sltELayoutEntryType_COUNT = 14)

OX_ENUM(sltELayoutDefinitionType, sltELayoutDefinitionType_BASE = 0, sltELayoutDefinitionType_SAYNETE = 1)

OX_ENUM(sltELayoutEntryControl, sltELayoutEntryControl_ADD = 0, sltELayoutEntryControl_REMOVE = 1,
        sltELayoutEntryControl_HERIT = 2, sltELayoutEntryControl_PARENT = 3)

OX_ENUM(sltELayoutEntryOrientationType, sltELayoutEntryOrientationType_UNDEFINED = 0,
        sltELayoutEntryOrientationType_KEEP_ORIENTATION = 1, sltELayoutEntryOrientationType_ADJUST_VERTICAL = 2)

OX_ENUM(sltELayoutEntryPositionType, sltELayoutEntryPositionType_UNDEFINED = 0,
        sltELayoutEntryPositionType_KEEP_HEIGHT = 1, sltELayoutEntryPositionType_ADJUST_HEIGHT = 2)

OX_ENUM(sltELayoutDefinitionFilterType, sltELayoutDefinitionFilterType_MAXIMUM = 0,
        sltELayoutDefinitionFilterType_STRICT = 1, sltELayoutDefinitionFilterType_ONLY_ONE = 2,
        sltELayoutDefinitionFilterType_ALL_TAGS_PRESENT = 3, sltELayoutDefinitionFilterType_ALL_TAGS_MISSING = 4)
