// City updates: sale offers, full city descriptions and their batches, the
// update items of a planet and their batches, and the patch description the
// scripts build. netgen writes their C++ code (upcTypes_types.h/.cpp) and
// their netapi binding; thrift writes only the other languages'.
//   vk.plain = "true"        a plain record: no virtual operation, no flags, no codec
//   vk.ctor = "members"      a constructor taking every field in order
//   vk.eq = "true"           the script class compares with __eq
//   vk.read = "I32String"    read by the shared reader of an i32 and a string
//   vk.vector = "..."        the script list class of the record
//   vk.index_error = "..."   the prefix of that list class's index errors
include "mnuTypes.thrift"

struct upcSalesOffer
{
    1: i32 m_DBId
    2: i32 m_OfferType
    3: i32 m_Resource
    4: i32 m_Amount
    5: i32 m_UnitPrice
    6: string m_Date
} (vk.vector = "upcSalesOfferVector", vk.index_error = "BIND_IndexError")

// m_PlayerConnected is a number, not a bool.
struct upcCityFullDesc
{
    1: i32 m_UpdateId
    2: i32 m_UpdateBatchId
    3: string m_UpdateType
    4: i32 m_CityId
    5: string m_CityName
    6: i32 m_PlayerId
    7: string m_PlayerName
    8: i32 m_PlayerConnected
    9: i32 m_RegionId
    10: string m_RegionName
    11: i32 m_ContinentId
    12: string m_ContinentName
    13: i32 m_PlanetId
    14: string m_PlanetName
    15: i32 m_MetropolisId
    16: string m_MetropolisName
    17: double m_LocationX
    18: double m_LocationY
    19: double m_LocationZ
    20: i32 m_Money
    21: mnuTypes.mnuCitySaveMacro m_CitySave
    22: string m_Resources
    23: string m_Friends
    24: string m_GEMs
    25: list<upcSalesOffer> m_SaleOffers
    26: string m_TradingPartners
    27: string m_Ranking
    28: string m_Transports
    29: i32 m_SlotId
    30: string m_Level
} (vk.vector = "upcCityFullDescVector", vk.index_error = "BIND_IndexError")

// m_NbCities is the server's count, never compared with the list.
struct upcCityBatch
{
    1: i32 m_BatchId
    2: i32 m_NbCities
    3: list<upcCityFullDesc> m_Cities
    4: i32 m_iPlanetId
}

struct upcError
{
    1: i32 m_nCode
    2: string m_strMsg
} (vk.read = "I32String")

struct upcBatchItem
{
    1: i32 m_eType
    2: string m_strData
} (vk.vector = "upcBatchItemVector", vk.index_error = "BIND_IndexError")

// m_iItemCount is the server's count, never compared with the list.
struct upcBatch
{
    1: i32 m_iBatchId
    2: i32 m_iItemCount
    3: i32 m_iPlanetId
    4: list<upcBatchItem> m_vItems
}

struct upcPatch
{
    1: i32 m_iFrom
    2: i32 m_iTo
    3: string m_strFileName
    4: string m_strFileHash
    5: i32 m_iFileSize
} (vk.plain = "true", vk.ctor = "members", vk.eq = "true")
