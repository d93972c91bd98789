// Main menu: the value records of planets, continents, regions, cities and
// metropolises, and the outcome of a request. netgen writes their C++ code
// (mnuTypes_types.h/.cpp); thrift writes only the other languages'.
//   vk.wire = "none"        the record travels in no message: no codec
//   vk.read = "I32String"   read by the shared reader of an i32 and a string
//   vk.read = "Struct"      read by the shared reader of one nested record
//   vk.write = "inline"     written by its container, element by element
//   vk.vector = "..."       the script list class of the record

struct mnuError
{
    1: i32 m_nCode
    2: string m_strMsg
} (vk.read = "I32String")

struct mnuMultipartInfo
{
    1: i32 m_NumParts = 1
    2: i32 m_PartIndex
} (vk.wire = "none")

struct mnuGlobeLocation
{
    1: double m_Longitude
    2: double m_Latitude
} (vk.wire = "none")

struct mnuPlanetDef
{
    1: i32 m_Id = -1
    2: string m_strName
} (vk.read = "I32String")

struct mnuContinentDef
{
    1: i32 m_Id = -1
    2: string m_strName
} (vk.read = "I32String", vk.vector = "mnuContinentDefVector")

struct mnuRegionDef
{
    1: i32 m_Id = -1
    2: string m_strName
} (vk.read = "I32String", vk.vector = "mnuRegionDefVector")

struct mnuCityDef
{
    1: i32 m_Id = -1
    2: string m_strName
} (vk.read = "I32String", vk.vector = "mnuCityDefVector")

struct mnuMetropolisDef
{
    1: i32 m_Id = -1
    2: string m_strName
} (vk.read = "I32String", vk.vector = "mnuMetropolisDefVector")

struct mnuRegionTopology
{
    1: mnuRegionDef m_Def
} (vk.read = "Struct", vk.write = "inline", vk.vector = "mnuRegionTopologyVector")

struct mnuContinentTopology
{
    1: mnuContinentDef m_Def
    2: list<mnuRegionTopology> m_Regions
} (vk.vector = "mnuContinentTopologyVector")

struct mnuPlanetTopology
{
    1: mnuPlanetDef m_Def
    2: list<mnuContinentTopology> m_Continents
} (vk.vector = "mnuPlanetTopologyVector")
