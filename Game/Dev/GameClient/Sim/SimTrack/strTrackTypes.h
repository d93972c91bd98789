#pragma once
// Enumerations shared by the track layer, the transport network and the
// layouts, with their text names for configuration and design files.
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxTypes.h"

OX_ENUM(strETrackClassType, strETrackClassType_BASE = 0, strETrackClassType_TRAFFICBASE = 1,
        strETrackClassType_TRAFFIC = 2, strETrackClassType_CONNECTION = 3, strETrackClassType_SEPARATOR = 4,
        strETrackClassType_ROUTEPATH = 5, strETrackClassType_COUNT = 6)

OX_ENUM(strEJunctionClassType, strEJunctionClassType_BASE = 0, strEJunctionClassType_TRAFFIC = 1,
        strEJunctionClassType_TRAFFICSIDEWAY = 2, strEJunctionClassType_TRAFFICGATE = 3,
        strEJunctionClassType_COUNT = 4)

OX_ENUM(strETrackOrientation, strETrackOrientation_NONE = -1, strETrackOrientation_NORMAL = 0,
        strETrackOrientation_REVERT = 1, strETrackOrientation_BOTH = 2)

OX_ENUM(strETrackTag, strETrackTag_NONE = 0x00000000, strETrackTag_NOTRACKCONNECTION = 0x00000001)

OX_ENUM(strEJunctionTag, strEJunctionTag_NONE = 0x00000000, strEJunctionTag_ADDRESS = 0x00000001)

OX_ENUM(strEPlugType, strEPlugType_BEGIN = 0, strEPlugType_END = 1)

OX_ENUM(strEPlugAttachment, strEPlugAttachment_DEFAULT = 0, strEPlugAttachment_REQUIRES_ATTACHLINK = 1,
        strEPlugAttachment_REQUIRES_SIDEWAYLINK = 2)

OX_ENUM(sbEDockingPos, sbEDockingPos_NONE = 0, sbEDockingPos_STRETCH = 0x00000001, sbEDockingPos_TOP = 0x00000002,
        sbEDockingPos_BOTTOM = 0x00000004, sbEDockingPos_IGNOREREVERSE = 0x00000008)

OX_ENUM(stETrafficBehaviour, stETrafficBehaviour_VEHICLE = 0, stETrafficBehaviour_PEDESTRIAN = 1,
        stETrafficBehaviour_CONVEYOR = 2, stETrafficBehaviour_SKI = 3, stETrafficBehaviour_COUNT = 4)

OX_ENUM(smtECapacityReduction, smtECapacityReduction_HEAVY = 0, smtECapacityReduction_LIGHT = 1,
        smtECapacityReduction_INTERMEDIATE = 2, smtECapacityReduction_HEAVYWITHFADE = 3,
        smtECapacityReduction_COUNT = 4)

OX_ENUM(stETransportRouteTag, stETransportRouteTag_TransportMode = 0, stETransportRouteTag_RouteNormal = 1,
        stETransportRouteTag_RouteRevert = 2, stETransportRouteTag_COUNT = 3)

OX_ENUM(stESplittingForceMode, stESplittingForceMode_DISABLED = 0, stESplittingForceMode_FORCE_USING = 1,
        stESplittingForceMode_FORCE_NOT_USING = 2)

OX_ENUM(stEConnectorKind, stEConnectorKind_BASE = 0, stEConnectorKind_LINE = 1, stEConnectorKind_JUNCTION = 2,
        stEConnectorKind_BUILDING = 3)

OX_ENUM(stETransportSectionType, stETransportSectionType_NONE = -1, stETransportSectionType_BEGINBORDER = 0,
        stETransportSectionType_ENDBORDER = 1, stETransportSectionType_BEGINCUT = 2, stETransportSectionType_ENDCUT = 3,
        stETransportSectionType_RUNBEGIN = 4, stETransportSectionType_RUNEND = 5, stETransportSectionType_RUNMIDDLE = 6)

OX_ENUM(strETrackPatternState, strETrackPatternState_NOPLUG = 0, strETrackPatternState_UNREFERENCEDPLUG = 1,
        strETrackPatternState_NOVEHICLE = 2, strETrackPatternState_OK = 3)

OX_ENUM(stEPathKind, stEPathKind_CITIZEN = 0, stEPathKind_RESOURCE = 1, stEPathKind_GEMROUTE = 2,
        stEPathKind_AUTOMATICROUTE = 3, stEPathKind_PARKENTRANCE = 4)

// Names of parameter sets, patterns and layouts are compared after this:
// lower case, back-slashes turned into slashes, interned.
oxFixedString strNormaliseName(const char* text);

// Reads an enumeration of flags from configuration text: a value name, else a
// whole number. An unreadable text goes through the enumeration's own
// not-initialised report and gives false.
bool strReadEnumText(const char* text, s32& value, const oxEnumTextBase& table);

template <class Class>
class mpPropertySet;
class mpIterator;
class mpProperty;

// The class property set of a property-set owner, built on first use.
#define STR_DECLARE_PROPERTY_SET(Class)                       \
public:                                                       \
    static mpPropertySet<Class>* s_GetPropertySet();          \
    static void s_CreatePropertySet();                        \
    static void s_FillPropertySet(mpPropertySet<Class>& set); \
    static mpPropertySet<Class>* ms_pPropertySet;

// GetIterator and GetProperty over the class property set, bound to this
// object; placed beside MP_IMPLEMENT_PROPERTY_SET in the class's source.
#define STR_IMPLEMENT_PROPERTY_OWNER(Class) MP_IMPLEMENT_PROPERTY_ACCESSORS(Class, GetIterator)

class oxXMLElement;
// Reads the bound properties of an iterator's object from an XML element.
bool strReadProperties(mpIterator& iterator, oxXMLElement* element);
// The same for an element of a data file (SimTracks.cfg): each element below it that names no
// property and none of `handled` (the element's children its reader takes itself, a
// null-terminated list; "Name*" for every name starting so) is warned about once, with the file,
// its line and the key.
bool strReadDataProperties(mpIterator& iterator, oxXMLElement* element, const char* const* handled = nullptr);

// Skips blanks, takes an optional '-' and decimal digits; false, with the value
// unchanged, when no digit was taken.
bool strParseNextS32(s32& value, const char* text, u32& position);

// Class tags of the track objects in saves: a saved pointer resolves only to
// an object registered with the tag it expects.
enum strESaveTag : u32
{
    strESaveTag_PARAMS = 0x53525054u,        // "TPRS"
    strESaveTag_PATTERN = 0x54415054u,       // "TPAT"
    strESaveTag_JUNCTION = 0x4e554a54u,      // "TJUN"
    strESaveTag_PLUG = 0x554c5054u,          // "TPLU"
    strESaveTag_TRACK = 0x41525454u,         // "TTRA"
    strESaveTag_LANE = 0x4b525454u,          // "TTRK": a track of the lane graph
    strESaveTag_LANENODE = 0x434e4a54u,      // "TJNC": a junction of the lane graph
    strESaveTag_CONNECTOR = 0x4e4e4f43u,     // "CONN"
    strESaveTag_CONNECTORPLUG = 0x474c5043u, // "CPLG": a plug of a connector
    strESaveTag_METALANE = 0x4e414c4du,      // "MLAN"
};
