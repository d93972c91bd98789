#pragma once
// Enumerations shared by the building-layout subsystem.
#include "oxEnumText.h"

// As OX_ENUM, on a 32-bit underlying type: a number that a file gives and no
// value names (read as a number, as the enumeration texts allow) is then a
// valid value of the type.
#define SLT_ENUM(E, ...)                                                                                       \
    enum E : s32                                                                                               \
    {                                                                                                          \
        __VA_ARGS__                                                                                            \
    };                                                                                                         \
    inline const char* const* oxEnumGetDeclaration(E*)                                                         \
    {                                                                                                          \
        static const char* const s_Declarations[] = {OX_ENUM_STRINGS(__VA_ARGS__) nullptr, OX_ENUM_PREFIX(E)}; \
        return s_Declarations;                                                                                 \
    }

SLT_ENUM(sltELayoutEntryType, sltELayoutEntryType_UNDEFINED = -1, sltELayoutEntryType_DUMMY = 0,
         sltELayoutEntryType_JUNCTION = 1, sltELayoutEntryType_TRACK = 2, sltELayoutEntryType_ACTOR = 3,
         sltELayoutEntryType_SAYNETE = 4, sltELayoutEntryType_TREE = 5, sltELayoutEntryType_FURNITURE = 6,
         sltELayoutEntryType_PLUG = 7, sltELayoutEntryType_LINEAR = 8, sltELayoutEntryType_SUBLAYOUT = 9,
         sltELayoutEntryType_CARPETPATTERN = 10, sltELayoutEntryType_COLLISIONBOX = 11, sltELayoutEntryType_BEACON = 12,
         sltELayoutEntryType_PLACEMENTDUMMY = 13, sltELayoutEntryType_COUNT = 14)

SLT_ENUM(sltELayoutDefinitionType, sltELayoutDefinitionType_BASE = 0, sltELayoutDefinitionType_SAYNETE = 1)

SLT_ENUM(sltELayoutEntryControl, sltELayoutEntryControl_ADD = 0, sltELayoutEntryControl_REMOVE = 1,
         sltELayoutEntryControl_HERIT = 2, sltELayoutEntryControl_PARENT = 3)

SLT_ENUM(sltELayoutEntryOrientationType, sltELayoutEntryOrientationType_UNDEFINED = 0,
         sltELayoutEntryOrientationType_KEEP_ORIENTATION = 1, sltELayoutEntryOrientationType_ADJUST_VERTICAL = 2)

SLT_ENUM(sltELayoutEntryPositionType, sltELayoutEntryPositionType_UNDEFINED = 0,
         sltELayoutEntryPositionType_KEEP_HEIGHT = 1, sltELayoutEntryPositionType_ADJUST_HEIGHT = 2)

SLT_ENUM(sltELayoutDefinitionFilterType, sltELayoutDefinitionFilterType_MAXIMUM = 0,
         sltELayoutDefinitionFilterType_STRICT = 1, sltELayoutDefinitionFilterType_ONLY_ONE = 2,
         sltELayoutDefinitionFilterType_ALL_TAGS_PRESENT = 3, sltELayoutDefinitionFilterType_ALL_TAGS_MISSING = 4)

// File-name keys of layouts. The names keep their whole spelling in files: the
// cut prefix "sltELayoutKey_" begins none of them.
SLT_ENUM(sltELayoutKey, sltELayoutKeys_SECTIONTYPE_NORMAL = 0x0, sltELayoutKeys_SECTIONTYPE_CROSSROAD_BEGIN = 0x1,
         sltELayoutKeys_SECTIONTYPE_CROSSROAD_END = 0x2, sltELayoutKeys_SECTIONTYPE_CROSSROAD_BOTH = 0x3,
         sltELayoutKeys_SECTIONTYPE_GAP = 0x4, sltELayoutKeys_CULTURE_LOWLIFE = 0x10,
         sltELayoutKeys_CULTURE_ALLAM = 0x20, sltELayoutKeys_CULTURE_SUIT = 0x30, sltELayoutKeys_CULTURE_ELITE = 0x40)

SLT_ENUM(sltELayoutEntryOperation, sltELayoutEntryOperation_NONE = 0, sltELayoutEntryOperation_COPY = 1,
         sltELayoutEntryOperation_MERGE = 2, sltELayoutEntryOperation_MOVE = 3, sltELayoutEntryOperation_REMOVE = 4)

SLT_ENUM(sltELayoutEntryBindingType, sltELayoutEntryBindingType_BASE = 0, sltELayoutEntryBindingType_SUBLAYOUT = 1,
         sltELayoutEntryBindingType_SECTION = 2, sltELayoutEntryBindingType_LINK = 3,
         sltELayoutEntryBindingType_COUNT = 4)

SLT_ENUM(sltELayoutEntryBindingFiltering, sltELayoutEntryBindingFiltering_NOT_FILTERED = 0,
         sltELayoutEntryBindingFiltering_PRESENT = 1, sltELayoutEntryBindingFiltering_NOT_PRESENT = 2)

SLT_ENUM(sltELayoutFillDescType, sltELayoutFillDescType_INITIAL = 0, sltELayoutFillDescType_DUPLICATA = 1)

SLT_ENUM(sltELayoutEntryVisibilityType, sltELayoutEntryVisibilityType_UNDEFINED = -1,
         sltELayoutEntryVisibilityType_NEAR = 0, sltELayoutEntryVisibilityType_FAR = 1)

SLT_ENUM(sltELayoutConverter, sltELayoutConverter_MOVEREPLACE = 0, sltELayoutConverter_DELETE = 1,
         sltELayoutConverter_COUNT = 2)

// Which of the matching entries a converter changes.
SLT_ENUM(sltELayoutConverterFilter, sltELayoutConverterFilter_ALL = 0, sltELayoutConverterFilter_ONLYEXTERN = 1,
         sltELayoutConverterFilter_ONLYGROUP = 2, sltELayoutConverterFilter_COUNT = 3)

// How a carpet pattern's surface is cut against the terrain.
SLT_ENUM(sltETesselationType, sltETesselationType_NONEWPOINTS = 0, sltETesselationType_TERRAIN = 1,
         sltETesselationType_TERRAIN_EDGES_MS12 = 2, sltETesselationType_FUNDAMENT = 3)

SLT_ENUM(sltETextureTilingType, sltETextureTilingType_DEFAULT = 0, sltETextureTilingType_ORIENTEDANDSCALED = 1)

// A whole text read as a value name of the table or a decimal number; false
// (value unchanged) when it is neither or leaves characters over.
bool sltParseEnumText(const oxEnumTextBase& table, const char* text, s32& value);

// How an entry-type filter reads its list of kinds.
SLT_ENUM(sltELayoutTypeFilterMode, sltELayoutTypeFilterMode_INCLUDE = 0, sltELayoutTypeFilterMode_EXCLUDE = 1)
