/*
 * Expands compact lists of names into one flat table of named integers and serves it by position
 * or by name. s_Groups is the source: the first call that needs the table makes GetTable build it,
 * giving each name its group's prefix and the next value of a running counter, and later calls
 * share that read-only object. Row names point into strings the same object owns, so the pointers
 * handed out stay usable until the program's statics are destroyed. The two module variables sit
 * in an array of their own, outside both the rows and the name search.
 */
#include "vknNetapiConstants.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// A run of names under one prefix. Values go up by one from the start; a name
// written "NAME=v" takes v and the next names continue from there.
struct Group
{
    // Put in front of each name of the group; empty where the names are already written in full.
    const char* m_pPrefix;
    // Value of the first name, unless that name brings its own "=v". With prefix "TRA_" and start
    // 15, MAX_TOKEN_ID becomes TRA_MAX_TOKEN_ID = 15.
    s32 m_iStart;
    // Adjacent string literals are joined without a separator, so a line that is followed by
    // another must end in a space; otherwise the last name of one line and the first of the next
    // become a single name.
    const char* m_pNames; // separated by spaces
};

// Compared with the full name, prefix included. The row it names carries a character code instead
// of a plain number.
const char* const s_pCharacterName = "SERIALIZEDELIMITER";

// Row order is the order of the groups and of the names inside them, and the tests pin the first
// row, the last row and the total. Inserting a name shifts the values after it in its group up to
// the next "=v", but not those of later groups, which have their own start. For the record type
// ids, each group's start must therefore be moved by hand: the events take 1 and 2, so the next
// group starts at 3 with ___VKNEVENTS_END, and the backup service's names start at 5.
const Group s_Groups[] = {
    // Header and version constants.
    {"", 1,
     "_VKNETWORKAPI_H_INCLUDED_ VKNETWORK_API_VERSION=100 _VKNCONNECTION_H_INCLUDED_=1 _VKNEVENTCONTAINER_ENUM_H_=1 "
     "VKBACKUPANTICHEATSERVICE_DLL_IF_ENUM_H_INCLUDED_=1 VKLOGINSERVICE_DLL_IF_ENUM_H_INCLUDED_=1 "
     "VKCHATSERVICE_DLL_IF_ENUM_H_INCLUDED_=1 VKMAINMENUSERVICE_DLL_IF_ENUM_H_INCLUDED_=1 "
     "VKTRADINGSERVICE_DLL_IF_ENUM_H_INCLUDED_=1 VKUPDATECITYSERVICE_DLL_IF_ENUM_H_INCLUDED_=1 "
     "VKUPDATECLIENTSERVICE_DLL_IF_ENUM_H_INCLUDED_=1 VKSIMSERVICE_DLL_IF_ENUM_H_INCLUDED_=1 "
     "_VKNCONTAINER_H_INCLUDED_=1"},
    // Record type ids.
    {"", 0, "___VKNEVENTS_START"},
    {"vknEContainer_vknEvent_", 1, "ConnectionResetByPeer SocketError"},
    {"", 3, "___VKNEVENTS_END ___VKBACKUPANTICHEATSERVICE_START"},
    {"vknEContainer_vkBackupAnticheatService_", 5,
     "GetCitySaveInfo IsFileUpToDate SetStatusSaving SetStatusSaved SetStatusUploading SetStatusUploaded "
     "SetStatusTransfer RequestDownloadAuthorisation RequestUploadAuthorisation WouldLikeToSaveCity "
     "ListCitySaveUploadsNeeded NotifyLocalSave NotifyUploadCitySave NotifyIsFileUpToDate NotifyGetCitySaveInfo "
     "NotifyDownloadAuthorisation NotifyUploadAuthorisation NotifyListCitySaveUploadsNeeded "
     "NotifyUploadCitySaveForUploadManager"},
    {"", 24, "___VKBACKUPANTICHEATSERVICE_END ___VKLOGINSERVICE_START"},
    {"vknEContainer_vkLoginService_", 26,
     "Ping GetServerKey Login Login2 ReLogin Logout GetMyNickname=33 GetMyProfile GetAvatar SetAvatar SetPublicKey "
     "ListFriends AddFriend DelFriend SendPrivateMessage RetrievePrivateMessage GetAssetList NotifyPing NotifyLogin "
     "NotifyLogout NotifyPlayerLoginAction=48 NotifyServerKey NotifyGetMyNickname NotifyGetMyProfile NotifyGetAvatar "
     "NotifySetAvatar NotifyListFriends NotifyAddFriend NotifySendPrivateMessage NotifyReceivePrivateMessages "
     "NotifySetPublicKey NotifyGetAssetList"},
    {"", 60, "___VKLOGINSERVICE_END ___VKCHATSERVICE_START"},
    {"vknEContainer_vkChatService_", 62,
     "Chat Who Report NotifyChat NotifyChatChannel NotifyReport NotifyUnknownName NotifyWho"},
    {"", 70, "___VKCHATSERVICE_END ___VKTRADINGSERVICE_START"},
    {"vknEContainer_vkTradingService_", 72,
     "InitClient SetCityProd GetCityTokens GetCityContracts GetTokenPriceHistory GetUnboundContracts SendOffer "
     "AcceptOffer RejectOffer CancelOffer CancelContract TokenSearch AllocateToken GetCityAllocated InitBlueprints "
     "GetPlayerBlueprints GetGpProgress PoseGp DeleteGp NotifyInitClient NotifySetCityProd NotifyCityTokens "
     "NotifyCityContracts NotifyUnboundContracts NotifyTokenPriceHistory NotifyNewOffer NotifyNewContract "
     "NotifyChange NotifyBpChange NotifyTokenSearch NotifyAllocateToken NotifyCityAllocated NotifyInitBlueprints "
     "NotifyGpProgress NotifyPlayerBlueprints NotifyPoseGp NotifyDeleteGp"},
    {"", 109, "___VKTRADINGSERVICE_END ___VKMAINMENUSERVICE_START"},
    {"vknEContainer_vkMainMenuService_", 111,
     "CreateCity RenameCity DeleteCity SelectCity SelectPlanet GetMyCurrentCity LeaveCurrentCity SetCityAsLoaded "
     "GetTopology GetPlanetStats GetPlanetTrades ListMyCities ListPlanets ListContinents ListRegions ListCitySlots "
     "ListMetropolisForPlanet ListMetropolisForContinent ListMetropolisForRegion ListVisitors GetPlayerStatus "
     "GetPlanetInfo GetCityInfo ListSlots NotifyListSlots ListCities NotifyListCities GetAllCitiesInfo "
     "CreateMetropolis ModifyMetropolis JoinMetropolis LeaveMetropolis DeleteMetropolis SetCitySaveMacro "
     "GetCitySaveMacro NotifyGetPlanetStats NotifyGetPlanetTrades NotifyTopology NotifyListPlanets "
     "NotifyListContinents NotifyListRegions NotifyListCitiesForPlanet NotifyListCitiesForContinent "
     "NotifyListCitiesForRegion NotifyListMetropolisForPlanet NotifyListMetropolisForContinent "
     "NotifyListMetropolisForRegion NotifyGetPlayerStatus NotifyPlayerCityAction NotifyGetMyCurrentCity "
     "NotifyListMyCities NotifyListCitySlots NotifyPlanetInfo NotifyCityInfo NotifyListVisitors NotifyVisitorUpdate "
     "NotifyAllCitiesInfo NotifyCreateCity NotifyRenameCity NotifyDeleteCity NotifySelectPlanet NotifySelectCity "
     "NotifyLeaveCurrentCity NotifyCreateMetropolis NotifyModifyMetropolis NotifyJoinMetropolis "
     "NotifyLeaveMetropolis NotifyDeleteMetropolis NotifyGetCitySaveMacro"},
    {"", 180, "___VKMAINMENUSERVICE_END ___VKUPDATECITYSERVICE_START"},
    {"vknEContainer_vkUpdateCityService_", 182, "RequestCityUpdate StopCityUpdate NotifyCityUpdate"},
    {"", 185, "___VKUPDATECITYSERVICE_END ___VKUPDATECLIENTSERVICE_START"},
    {"vknEContainer_vkUpdateClientService_", 187,
     "SendBenchData SendGameStatus RequestGameClientUpdateInfo RequestGameCatalogueUpdateInfo "
     "NotifyGameClientUpdateInfo NotifyGameCatalogueUpdateInfo NotifySendGameStatus"},
    {"", 194, "___VKUPDATECLIENTSERVICE_END ___VKSIMSERVICE_START"},
    {"vknEContainer_vkSimService_", 196,
     "InitMulti NotifyInitMulti PrepareBuildMulti NotifyPrepareBuildMulti BuildMulti NotifyBuildMulti "
     "GetMultiProgress NotifyMultiProgress InitAchievements NotifyInitAchievements CheckAchievement "
     "NotifyAchievement GetPlayerAchievements NotifyPlayerAchievements"},
    {"", 210, "___VKSIMSERVICE_END vknEContainer_COUNT"},
    // Network layer and core library.
    {"", 1, "_VKNEVENTCONTAINER_H_"},
    {"RZCURL_", 0, "UNDEFINED OK LATER FAILED ALREADY_BEINGPROCESSED MAX"},
    {"oxFileInfoStd_E_COMPRESSION_", 0, "NONE ZIP"},
    {"oxFileInfoStd_E_FLAG_", 0, "NONE DELETED"},
    {"EUCI_", 0,
     "UNKNOWN PLAYERCONNECT PLAYERDISCONNECT CITYCREATE CITYDELETE NEWTRADINGCONTRACT DELTRADINGCONTRACT "
     "CITYPOPULATION MAX"},
    {"", ';', "SERIALIZEDELIMITER"},
    {"", 512, "DESERIALIZEBUFFERSIZE"},
    {"", 1,
     "VKBACKUPANTICHEATSERVICE_DLL_IF_H_INCLUDED_ VKLOGINSERVICE_DLL_IF_H_INCLUDED_=1 "
     "VKCHATSERVICE_DLL_IF_H_INCLUDED_=1 VKMAINMENUSERVICE_DLL_IF_H_INCLUDED_=1 "
     "VKTRADINGSERVICE_DLL_IF_H_INCLUDED_=1 VKUPDATECITYSERVICE_DLL_IF_H_INCLUDED_=1 "
     "VKUPDATECLIENTSERVICE_DLL_IF_H_INCLUDED_=1 VKSIMSERVICE_DLL_IF_H_INCLUDED_=1"},
    {"ELanguage_", 0, "UNKNOWN EN FR DE CITY CHAT ALL COUNT"},
    // Backup service.
    {"__bacDEFAULTPARAM_", 300,
     "CITYSAVES_UPLOAD_NOTIFICATIONS_UPDATE_INTERVAL_INSECS CITYSAVES_UPLOAD_INTERVAL_INSECS=1200 "
     "CITYSAVES_SAVE_INTERVAL_INSECS=300 MIN_DOWNLOADREQUESTINTERVAL_INMILLISECS=500 "
     "MIN_UPLOADREQUESTINTERVAL_INMILLISECS=500 UPLOAD_EXPIRATION_TIME_INSECS=300 "
     "DOWNLOAD_EXPIRATION_TIME_INSECS=300 MAX_FILENAME_LEN=64 MAX_FILESIZE=4194304 MAX_CITYSAVES_PER_PLAYER=32 "
     "MAX_DOWNLOADS_PER_PLAYER=5 MAX_UPLOADS_PER_PLAYER=8 LOOP_UPDATE_INTERVAL_INMICROSECS=1000000"},
    {"bacBackupAntiCheatEError_", 0,
     "NOTSET FAILED SERVICENOTAVAILABLE NODATA INVALID_PARAMETER INVALID_NOTIFICATION_ID INVALID_FILESIZE "
     "INVALID_FILETYPE FILE_ALREADY_BEINGPROCESSED DATETIME_NOTMATCHFOUND BUSY BUSY_REACHED_MAXJOBS SUCCESS "
     "HASH_DUPLICATE COUNT"},
    {"bacBackupAntiCheatEFileType_", 0,
     "NA CITYSAVE USERCONTENT AVATAR AKAMAI_AVATAR_DOWNLOAD AKAMAI_AVATAR_UPLOAD AKAMAI_CITYSAVE_DOWNLOAD "
     "AKAMAI_CITYSAVE_UPLOAD AKAMAI_PATCH_DOWNLOAD COUNT"},
    {"bacCitySaveEStatus_", 0,
     "NONE SAVE_EXPECTED SAVE_PROGRESS SAVE_DONE UPLOAD_EXPECTED UPLOAD_PROGRESS UPLOAD_DONE CLIENT_QUERY=256"},
    {"bacCDSEStatus_", 0,
     "ADDED READY RUNNING DONE FAILED_FIRST FAILED_MAXQUOTA=4 FAILED_TIMEOUT FAILED_SIZE FAILED_HASH FAILED_IO_ERROR "
     "FAILED_OTHER_ERROR FAILED_LAST=9 COUNT"},
    {"bacEJobKind_", 0, "NA DOWNLOAD UPLOAD COUNT"},
    // Chat service.
    {"ECF_", 0, "NONE UNKNOWN COMMUNITY COMMUNITY_SYSTEM SYSTEM ZARIZURA COUNT"},
    {"ECSC_", 1,
     "CHANNEL_PLANET CHANNEL_CITY CHANNEL_TRADE CHANNEL_GALAXYFR=10 CHANNEL_GALAXYUK CHANNEL_GALAXYDE COUNT"},
    {"ECC_", 0,
     "FORMAT_ERROR WHISPER_UNKNOWN UNKNOWN WHISPER CHANNEL AVATAR_EMOTE AVATAR_MOVE INVITE_VISITORS INVITE_PLAYER "
     "INVITE_ONE2ONE CM_CHANNEL COUNT"},
    {"chaERecipientsScope_", 0, "EVERYONE FRIENDS MYCITYVISITORS"},
    {"chaEError_", 0, "NOTSET FAILED SERVICENOTAVAILABLE SUCCESS COUNT"},
    // Login service.
    {"logEPlayerLoginAction_", 0, "FRIENDCONNECT FRIENDDISCONNECT VISITORDISCONNECT"},
    {"logLoginEError_", 0,
     "NOTSET FAILED ALREADY_CONNECTED INVALID_LOGINPASSWORD SERVICENOTAVAILABLE SUCCESS NEED_FULL_LOGIN "
     "MAX_PLAYER_REACHED COUNT"},
    // HTTP jobs.
    {"rzJobTransferFileStatus_", 0, "NONE QUEUED RUNNING COMPLETED STOPPED ERROR"},
    {"rzCurlTransferType_", 0,
     "UNKNOWN CITY_WEB AVATAR_WEB ACHIEVEMENTS AVATAR_DOWNLOAD AVATAR_UPLOAD CITYSAVE_DOWNLOAD CITYSAVE_UPLOAD "
     "PATCH_DOWNLOAD"},
    // Main-menu service.
    {"__MAINMENU_", 32,
     "CITYNAME_MAXLEN METROPOLISNAME_MAXLEN=32 MAX_NUMCITIES_PER_PLAYER=5 MAX_NUMMETROPOLIS_PER_PLAYER=6"},
    {"mnuEFriendCityAction_", 0, "CREATECITY ENTERCITY LEAVECITY VISITCITY VISITMYCITY LEAVEMYCITY"},
    {"mnuMainMenuEError_", 0,
     "NOTSET FAILED SERVICENOTAVAILABLE NODATA REACHED_MAX_NUMCITIES REACHED_MAX_NUMMETROPOLIS PLANET_DOESNT_EXIST "
     "CITY_DOESNT_EXIST CITY_NOT_OWNED CITY_NAME_ALREADY_EXISTS METROPOLIS_DOESNT_EXIST METROPOLIS_NOT_OWNED "
     "METROPOLIS_NAME_ALREADY_EXISTS CITY_ALREADY_JOINEDMETROPOLIS SUCCESS INVALID_NAME COUNT"},
    {"mnuCitySaveMacro_EMAX_NUM_", 4, "CULTURES GEMS=8 TOKENS=30 GP=50"},
    {"PS_SPENDING_", 0, "EDUCATION ENVIRONMENT GDP HEALTH INFRASTRUCTURE SECURITY TOTAL"},
    {"PS_POPULATION_", 0, "QWORKERS UWORKERS EXECUTIVES ELITES EDUCATIONLVL DENSITY GDPPERCAPITAL TOTAL"},
    {"PS_TAXES_", 0, "POPULATION FIRM GLOBAL"},
    {"PS_ECONOMY_", 0, "GDP FACTORIES UTILITIES LEISURE OFFICES RETAIL HOTELS"},
    // City and client updates.
    {"upcEError_", 0, "NOTSET FAILED SERVICENOTAVAILABLE NODATA BATCH_TOO_OLD SUCCESS COUNT"},
    {"upcliEErrCode_", 0,
     "NOTSET FAILED SERVICENOTAVAILABLE INVALID_PARAM NODATA VERSION_NOT_FOUND VERSION_NOT_ACTIVE CLIENT_UPTODATE "
     "SUCCESS BAD_GAMEDATA COUNT"},
    // Trading service.
    {"TRA_", 15,
     "MAX_TOKEN_ID MIN_HISTORY_HOURS=6 MAX_HISTORY_HOURS=168 HISTORY_FINE_PRECISION=5 HISTORY_NORMAL_PRECISION=60 "
     "HISTORY_LOW_PRECISION=720 HISTORY_ITEMS_PER_LEVEL=12"},
    {"traAnswerState_", 0, "UNDEFINED ACCEPTED REJECTED CANCELLED MAXVALUE"},
    {"traContractState_", 0,
     "UNDEFINED OFFER_CREATED OFFER_VALID OFFER_INVALID OFFER_REJECTED=5 OFFER_CANCELLED OFFER_DEFERRED ACTIVE=11 "
     "CANCELLED FINISHED ALERTED NEGOTIATING DEFERRED MAXVALUE"},
    {"traContractAnswerState_", 0, "UNDEFINED CANCELLED MAXVALUE"},
    {"traCycle_", 0, "UNDEFINED PAST CURRENT FUTURE MAX"},
    {"traAlertState_", 0,
     "UNDEFINED OFFER_VALID OFFER_INVALID OFFER_ACCEPTED OFFER_REJECTED CONTRACT_ALERTED CONTRACT_CANCELLED "
     "CONTRACT_FINISHED CONTRACT_RENEGOCIATING OFFER_CANCELLED NEW_SERVER_CYCLE NEW_ALLOCATION CONTRACT_REACTIVATED "
     "BAD_CONTRACT_STATE=101 OFFER_NOT_BOUND_TO_CONTRACT BAD_OFFER_STATE INCONSISTENT_EXCHANGELIST "
     "CITY_NEEDS_MORE_TOKEN OFFER_NOT_MINE OFFER_NOT_FOUND CONTRACT_NOT_FOUND SERVCYCLE_NOT_FOUND "
     "OFFER_NOT_DESTINED_TO_ME CONTRACT_NOT_MINE CITY_NEEDS_MORE_TRANSPORT MAXVALUE"},
    {"traErrorCode_", 0, "UNDEFINED FAILED SUCCESS COUNT"},
    {"traTransport_", 0, "UNDEFINED FREIGHT PASSENGER IMMATERIAL COUNT"},
    {"bpCycle_", 0, "UNDEFINED PAST CURRENT FUTURE MAX"},
    {"bpPlayerState_", 0, "UNDEFINED PROPOSED ACTIVATED SENT RECEIVED USED LOST MAX"},
    {"bpMemberAnswerState_", 0, "UNDEFINED ACTIVATED MAX"},
    {"bpRequestState_", 0, "UNDEFINED CREATE INVALID REQUESTED DENY REJECTED ACCEPT TRANSFERRED MAX"},
    {"bpMegaRequestState_", 0, "UNDEFINED CREATE INVALID REQUESTED DENY REJECTED ACCEPT CONTRACTED MAX"},
    {"bpAlertState_", 0,
     "UNDEFINED BLUEPRINT_ACTIVATED BLUEPRINT_NEW_OFFER BLUEPRINT_OFFER_ACCEPTED BLUEPRINT_OFFER_REJECTED "
     "BLUEPRINT_OFFER_CANCELLED MEGA_NEW_OFFER MEGA_OFFER_ACCEPTED MEGA_OFFER_REJECTED MEGA_OFFER_CANCELLED MAX"},
    {"bpType_", 0, "UNDEFINED LOOTABLE UNLOCKABLE MARKETING MAX"},
    // Simulation service.
    {"simErrorCode_", 0,
     "UNDEFINED FAILED SUCCESS CITY_NOT_MINE MULTI_STILL_LOCKED MULTI_ALREADY_POSED UNKNOWN_TYPE MAX"},
    // Core library folders.
    {"E_", 0, "INSTALL PERSONAL MYPICTURES LOCAL_APPDATA COMMON_APPDATA PROGRAM_FILES"},
};

// Kept apart from s_Groups because these are published as variables, not constants; a search for
// either name among the constants gives null.
const vknNetapiVariable s_Variables[] = {
    {"traResourceType_INVALIDVALUE", 0},
    {"traResourceType_MAXVALUE", 21},
};

// Owns the names and the rows, which match index by index. A row's name is a bare pointer into
// m_Names, so neither vector may change after construction, and a copied Table would have rows
// that still point into the strings of the one it was copied from.
struct Table
{
    std::vector<std::string> m_Names; // the rows point into these
    std::vector<vknNetapiConstant> m_Rows;

    // Works in two passes: the first collects names and values, the second links each row to its
    // name once no more strings will be added.
    Table()
    {
        for (const Group& g : s_Groups)
        {
            // Counting starts afresh for each group; nothing carries over from the one before.
            s32 value = g.m_iStart;
            const char* p = g.m_pNames;
            // Takes one word per turn. For "A B=7 C" with start 0 the turns give A = 0, B = 7 and
            // C = 8.
            while (*p)
            {
                // Skips any number of spaces, so double or leading ones do no harm.
                while (*p == ' ')
                    ++p;
                // Moves to the space or the terminating zero after the word; the characters from p
                // up to end are the word.
                const char* end = p;
                while (*end && *end != ' ')
                    ++end;
                std::string word(p, end);
                const size_t eq = word.find('=');
                if (eq != std::string::npos)
                {
                    // An explicit value replaces the counter for this name and the ones after it.
                    // Logout has 31, then "GetMyNickname=33" leaves 32 unused and GetMyProfile
                    // gets 34. It may also go back: FAILED_FIRST has 4, "FAILED_MAXQUOTA=4"
                    // repeats it, and FAILED_TIMEOUT continues with 5. The text must be a decimal
                    // number that fits an int, since std::stoi throws otherwise.
                    value = std::stoi(word.substr(eq + 1));
                    // Cuts off "=v" so that only the name is stored.
                    word.resize(eq);
                }
                // The word is empty when the list ends in spaces; such a turn adds no row and uses
                // up no value.
                if (!word.empty())
                {
                    m_Names.push_back(g.m_pPrefix + word);
                    // The name stays null for now. m_Names may still grow and move its strings,
                    // and the characters of a short string usually live inside the string object
                    // itself, so a pointer taken here could dangle.
                    m_Rows.push_back({nullptr, value, vknNetapiConstant::E_KIND_INTEGER});
                    ++value;
                }
                // Continues at the separator, which the next turn skips, or at the terminating
                // zero, which ends the loop.
                p = end;
            }
        }
        // From here on m_Names no longer changes, so pointers to its characters stay valid.
        for (size_t i = 0; i < m_Rows.size(); ++i)
        {
            m_Rows[i].m_pName = m_Names[i].c_str();
            // The value is left as it is: the code of ';' was already stored as a number, and only
            // the kind tells a reader of the row to treat it as a character.
            if (m_Names[i] == s_pCharacterName)
                m_Rows[i].m_eKind = vknNetapiConstant::E_KIND_CHARACTER;
        }
    }
};

// Builds the table on first use, which avoids depending on the order in which statics of different
// sources are initialised. The language makes this initialisation happen once even when several
// threads arrive together. The result is returned by reference because the rows point into the
// object.
const Table& GetTable()
{
    static const Table table;
    return table;
}
} // namespace

// Gives the whole table as a plain array of count rows. The array belongs to the static table: the
// caller must not free it.
const vknNetapiConstant* vknGetNetapiConstants(u32& count)
{
    const Table& t = GetTable();
    count = (u32)t.m_Rows.size();
    return t.m_Rows.data();
}

// The count comes from the array's size, so a variable added to s_Variables is published without a
// change here.
const vknNetapiVariable* vknGetNetapiVariables(u32& count)
{
    count = (u32)(sizeof(s_Variables) / sizeof(s_Variables[0]));
    return s_Variables;
}

// Compares names one by one from the first row, with upper and lower case distinct, and takes the
// full name with its prefix: "bacCDSEStatus_COUNT", not "COUNT". The row returned belongs to the
// static table.
const vknNetapiConstant* vknFindNetapiConstant(const char* name)
{
    // strcmp must not be given a null pointer, so a null name counts as not found.
    if (!name)
        return nullptr;
    for (const vknNetapiConstant& row : GetTable().m_Rows)
        if (std::strcmp(row.m_pName, name) == 0)
            return &row;
    return nullptr;
}
