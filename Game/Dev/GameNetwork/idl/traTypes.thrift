// Trading: the value records of tokens, city token sets, offers and contracts,
// token searches, allocations, price history, blueprints and great projects.
// netgen writes their C++ code (traTypes_types.h/.cpp) and their netapi
// binding; thrift writes only the other languages'.
//   vk.wire = "none"        the record travels in no message: no codec
//   vk.plain = "true"       a plain record: no virtual operation, no flags, no codec
//   vk.cpp = "..."          a field's C++ type where thrift has none
//   vk.read = "I32String"   read by the shared reader of an i32 and a string
//   vk.vector = "..."       the script list class of the record
//   vk.index_error = "..."  the prefix of that list class's index errors

struct traTokenDesc
{
    1: i32 m_iId
    2: string m_strAlias
    3: i32 m_Transport
    4: i32 m_ExportPrice
    5: i32 m_ImportPrice
} (vk.vector = "traTokenDescVector", vk.index_error = "BIND_IndexError")

struct traError
{
    1: i32 m_nCode
    2: string m_strMsg
} (vk.read = "I32String")

struct traTokenUsage
{
    1: i32 m_iTokenId
    2: i32 m_iProduction
    3: i32 m_iContracts
    4: i32 m_iAllocToProjects
} (vk.vector = "traTokenUsageVector", vk.index_error = "BIND_IndexError")

// No fields 2 to 4.
struct traCityTokenSet
{
    1: i32 m_iCityId
    5: list<traTokenUsage> m_TokenList
    6: i32 m_FreightCapacity
    7: i32 m_UsedFreight
    8: i32 m_PassengerCapacity
    9: i32 m_UsedPassenger
} (vk.vector = "traCityTokenSetVector", vk.index_error = "BIND_IndexError")

// No field 8.
struct traTokenContract
{
    1: i32 m_iId
    2: i32 m_iSourceCityId
    3: i32 m_iDestCityId
    4: i32 m_iState
    5: list<i32> m_Tokens
    6: string m_CreationDate
    7: string m_EndDate
    9: i32 m_iContractId
} (vk.vector = "traTokenContractVector", vk.index_error = "BIND_IndexError")

// m_bIsSell is a number (0 or not 0).
struct traUnboundContract
{
    1: i32 m_iId
    2: i32 m_bIsSell
    3: i32 m_iSourceCityId
    4: i32 m_iTokenId
    5: i32 m_iAmount
    6: i32 m_iTotalPrice
    7: string m_CreationDate
    8: string m_EndDate
} (vk.wire = "none", vk.vector = "traUnboundContractVector", vk.index_error = "BIND_IndexError")

struct traOfferAnswer
{
    1: i32 m_iId
    2: i32 m_iOfferId
    3: i32 m_iState
    4: i32 m_iCityId
} (vk.wire = "none", vk.vector = "traOfferAnswerVector", vk.index_error = "BIND_IndexError")

struct traTokenSearchResult
{
    1: i32 m_CityId
    2: i32 m_Distance
    3: list<i32> m_CityTokens
} (vk.vector = "traTokenSearchResultVector", vk.index_error = "BIND_IndexError")

struct traTokenAllocation
{
    1: i32 m_iCityId
    2: i32 m_iGpId
    3: list<i32> m_vTokenAmount
} (vk.vector = "traTokenAllocationVector", vk.index_error = "BIND_IndexError")

// The unit price is a double despite its name.
struct traTokenPriceHistory
{
    1: i32 m_iSecSince1970
    2: double m_iUnitPrice
} (vk.vector = "traTokenPriceHistoryVector", vk.index_error = "BIND_IndexError")

struct bpPhaseToken
{
    1: i32 m_iTokenId
    2: i32 m_iTotalAmount
    3: i32 m_iMaxAmountDay
} (vk.vector = "bpPhaseTokenVector", vk.index_error = "BIND_IndexError")

struct bpPhase
{
    1: i32 m_iPhaseNb
    2: list<bpPhaseToken> m_vCost
} (vk.vector = "bpPhaseVector", vk.index_error = "BIND_IndexError")

struct bpDesc
{
    1: i32 m_iId
    2: i32 m_iGpId
    3: string m_strAlias
    4: bool m_bIsMega
    5: list<bpPhase> m_vPhases
    6: i32 m_iBpType
} (vk.vector = "bpDescVector", vk.index_error = "BIND_IndexError")

struct gpTokenPhaseState
{
    1: i32 m_iTokenId
    2: i32 m_iNeeded
    3: i32 m_iAlreadySent
} (vk.vector = "gpTokenPhaseStateVector", vk.index_error = "BIND_IndexError")

struct gpProject
{
    1: i32 m_iGpCityId
    2: i32 m_iBpType
    3: i32 m_iCityId
    4: i32 m_iProgress
    5: i32 m_iCurPhase
    6: list<gpTokenPhaseState> m_vTokenProgress
} (vk.vector = "gpProjectVector", vk.index_error = "BIND_IndexError")

struct bpPlayer
{
    1: i32 m_iBpId
    2: i32 m_iPlayerId
    3: string m_strEndDate
} (vk.wire = "none")

struct bpInternalDesc
{
    1: i32 m_iId (vk.cpp = "uint32_t")
    2: string m_strAlias
    3: i32 m_iRareness (vk.cpp = "uint32_t")
    4: i32 m_iWeight (vk.cpp = "uint32_t")
    5: bool m_bIsMega
    6: i32 m_iType (vk.cpp = "uint32_t")
} (vk.plain = "true")

struct bpInternalPlayer
{
    1: i32 m_iId (vk.cpp = "uint32_t")
    2: double m_fEdLevel (vk.cpp = "float")
} (vk.plain = "true")
