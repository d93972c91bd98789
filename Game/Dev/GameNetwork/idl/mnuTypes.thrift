// Main menu: the value records of planets, continents, regions, cities,
// metropolises, slots, statistics and trades, city save summaries, players and
// visitors, and the outcome of a request. netgen writes their C++ code
// (mnuTypes_types.h/.cpp); thrift writes only the other languages'.
//   vk.wire = "none"        the record travels in no message: no codec
//   vk.read = "I32String"   read by the shared reader of an i32 and a string
//   vk.read = "Struct"      read by the shared reader of one nested record
//   vk.read = "I32x5String" read by the shared reader of five i32 and a string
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

struct mnuPlanetStats
{
    1: list<double> m_vfSpending
    2: list<i32> m_viProduction_Tokens
    3: i32 m_iProduction_Total
    4: list<i32> m_viPopulation
    5: double m_iPopulation_Polution
    6: list<double> m_vfTaxes
    7: list<i32> m_viEconomy
}

struct mnuPlanetShortDesc
{
    1: string m_strName
    2: i32 m_Id = -1
    3: string m_strDesc
    4: i32 m_NumCities
    5: i32 m_NumPlayers
    6: i32 m_NumSlots
} (vk.vector = "mnuPlanetShortDescVector")

struct mnuPlanetInfo
{
    1: i32 m_Id = -1
    2: string m_strName
    3: string m_strDesc
    4: i32 m_NumCities
    5: i32 m_NumPlayers
    6: i32 m_NumSlots
    7: list<mnuContinentDef> m_vContinents
}

struct mnuPlanetTrade
{
    1: i32 m_iSrcCityId
    2: i32 m_iDstCityId
    3: i16 m_iVolume
    4: i8 m_iMode
} (vk.vector = "mnuPlanetTradeVector")

struct mnuCityInfo
{
    1: i32 m_OwnerId = -1
    2: i32 m_MetropolisId = -1
    3: i32 m_Size
    4: i32 m_Population
    5: i32 m_Money
    6: string m_Level
} (vk.read = "I32x5String")

struct mnuCityPath
{
    1: mnuPlanetDef m_Planet
    2: mnuContinentDef m_Continent
    3: mnuRegionDef m_Region
    4: mnuCityDef m_City
} (vk.vector = "mnuCityPathVector")

struct mnuMetropolisDesc
{
    1: string m_strOwner
    2: i32 m_NumMembers
} (vk.wire = "none")

struct mnuCitySlot
{
    1: i32 m_SlotId = -1
    2: i32 m_RegionId = -1
    3: double m_X
    4: double m_Y
    5: double m_Z
    6: bool m_bIsFree
    7: i32 m_nTagsRange1
    8: i32 m_nTagsRange2
} (vk.vector = "mnuCitySlotVector")

// No field 2.
struct mnuSlotData
{
    1: i32 m_iSlotId = -1
    3: double m_fPosX
    4: double m_fPosY
    5: double m_fPosZ
    6: bool m_bIsFree = true
    7: i32 m_iTagsRange1
    8: i32 m_iTagsRange2
} (vk.vector = "mnuSlotDataVector")

// No field 5.
struct mnuCitySimInfos
{
    1: double m_fCashFlow
    2: double m_fCash
    3: i32 m_iPopulation
    4: double m_fUnemploymentRate
    6: double m_fPercentFirmBenefitTax
    7: list<i32> m_vTokenProduction
}

struct mnuCityData
{
    1: i32 m_iCityId
    2: i32 m_iPlayerId
    3: i32 m_iSlotId
    4: string m_strCityName
    5: string m_strPlayerName
    6: bool m_bPlayerConnected
    7: string m_strLevel
    8: mnuCitySimInfos m_LastSimInfos
} (vk.vector = "mnuCityDataVector")

struct mnuCitySaveGem
{
    1: double m_fCash
    2: double m_fBudget
    3: i32 m_nTotalTourist
    4: list<i32> m_vTourist
    5: double m_fTouristSatisfactionTotal
    6: list<double> m_vfTouristSatisfaction
} (vk.vector = "mnuCitySaveGemVector")

struct mnuCitySaveMacro
{
    1: i32 m_nCityId
    2: i32 m_nPlayerId
    3: double m_fBudget
    4: double m_fCash
    5: double m_fExport
    6: double m_fImport
    7: i32 m_nTotalPopulation
    8: list<i32> m_vPopulationWealth
    9: double m_fUnemploymentRate
    10: double m_fPercentWagesTax
    11: double m_fPublicServicesExpense
    12: double m_fPercentFirmBenefitTax
    13: double m_fTotalCitizenIncomeTax
    14: double m_fCityExpense
    15: double m_fCityIncome
    16: i32 m_nNewTourist
    17: i32 m_nTotalTourist
    18: i32 m_nHotels
    19: double m_fTouristSatisfactionHotel
    20: double m_fTouristSatisfaction
    21: double m_fTouristSatisfactionActivities
    22: double m_fCA_Utilities
    23: double m_fCA_Factories
    24: double m_fCA_Hotels
    25: double m_fCA_Leisure
    26: double m_fCA_Retail
    27: double m_fCA_Offices
    28: double m_fPollutionLevel
    29: double m_fExpense_Health
    30: double m_fExpense_Education
    31: double m_fExpense_Security
    32: double m_fExpense_Firefighting
    33: double m_fExpense_Environment
    34: double m_fExpense_Infrastructure
    35: i32 m_nRoad_CapacityTotal
    36: i32 m_nRoad_CapacityAvailable
    37: i32 m_nRoad_Scope
    38: i32 m_nSea_CapacityTotal
    39: i32 m_nSea_CapacityAvailable
    40: i32 m_nSea_Scope
    41: i32 m_nRail_CapacityTotal
    42: i32 m_nRail_CapacityAvailable
    43: i32 m_nRail_Scope
    44: i32 m_nAir_CapacityTotal
    45: i32 m_nAir_CapacityAvailable
    46: i32 m_nAir_Scope
    47: list<double> m_vfUnemploymentRateWealth
    48: list<i32> m_vTokenProduction
    49: list<mnuCitySaveGem> m_vGems
    50: list<i32> m_vGpSimId
    51: list<i32> m_vGpBpId
}

struct mnuPlayerStatus
{
    1: string m_strNickname
    2: bool m_bIsConnected
    3: bool m_bIsVisiting
    4: i32 m_iCityId
    5: string m_strCityName
    6: i32 m_iPlanetId
}

struct mnuPlayerCityAction
{
    1: string m_strNickname
    2: i32 m_eAction
    3: i32 m_iCityId
    4: string m_strCityName
    5: i32 m_iPlanetId
}

struct mnuVisitorDef
{
    1: string m_strName
    2: bool m_bOwner
} (vk.wire = "none", vk.vector = "mnuVisitorDefVector")
