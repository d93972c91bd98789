// City saves: progress reports, up-to-date checks and transfer authorisations.
include "rzsRpc.thrift"

struct bacError
{
    1: i32 m_nCode
    2: string m_strMsg
}

struct bacDateTime
{
    1: i32 m_Year
    2: i32 m_Month
    3: i32 m_Day
    4: i32 m_Hours
    5: i32 m_Minutes
    6: i32 m_Seconds
}

struct bacCitySaveInfo
{
    1: string m_strFileName
    2: string m_strFileHash
    3: i32 m_FileSize
    4: i32 m_iDate
    5: i32 m_Status
} (netapi.vector = "bacCitySaveInfoVector")

struct bacCitySaveT
{
    1: i32 m_iCityId
    2: string m_strFilename
    3: string m_strFilehash
    4: i32 m_iFileSize
    5: string m_strScreenhash
} (netapi.vector = "bacCitySaveTVector")

service vkBackupAnticheatService extends rzsRpc.rzsRpc
{
    oneway void GetCitySaveInfo(1: i32 _CityId) (vk.typeid = "5", vk.dir = "request")
    oneway void IsFileUpToDate(1: string _strLocalFilename, 2: i32 _eFileType, 3: string _strSHA1Hash) (vk.typeid = "6", vk.dir = "request")
    oneway void SetStatusSaving(1: string _strFileName) (vk.typeid = "7", vk.dir = "request")
    oneway void SetStatusSaved(1: string _strFileName, 2: string _strFileHash, 3: i32 _iFileSize, 4: string _strScreenHash) (vk.typeid = "8", vk.dir = "request")
    oneway void SetStatusUploading(1: string _strFileName) (vk.typeid = "9", vk.dir = "request")
    oneway void SetStatusUploaded(1: string _strFileName) (vk.typeid = "10", vk.dir = "request")
    oneway void SetStatusTransfer(1: string _strFileName, 2: i32 _eCDSStatus, 3: i32 _eJobKind) (vk.typeid = "11", vk.dir = "request")
    oneway void RequestDownloadAuthorisation(1: string _strFileName, 2: i32 _eFileType) (vk.typeid = "12", vk.dir = "request")
    oneway void RequestUploadAuthorisation(1: string _strLocalFilename, 2: i32 _eFileType, 3: i32 _FileSize, 4: string _strFileHash, 5: string _strScreenHash) (vk.typeid = "13", vk.dir = "request")
    oneway void WouldLikeToSaveCity(1: i32 _iCityId) (vk.typeid = "14", vk.dir = "request")
    oneway void ListCitySaveUploadsNeeded() (vk.typeid = "15", vk.dir = "request")
    oneway void NotifyLocalSave(1: string _strFileId, 2: i32 _iCityId) (vk.typeid = "16", vk.dir = "notification")
    oneway void NotifyUploadCitySave(1: i32 _iNotificationId, 2: string _strFileName, 3: string _strFileHash, 4: string _strScreenHash, 5: string _strAuthTicket) (vk.typeid = "17", vk.dir = "notification")
    oneway void NotifyIsFileUpToDate(1: string _strLocalFilename, 2: i32 _bIsUpToDate) (vk.typeid = "18", vk.dir = "notification")
    oneway void NotifyGetCitySaveInfo(1: bacError _rError, 2: i32 _CityId, 3: bacCitySaveInfo _CitySaveUploaded, 4: bacCitySaveInfo _CitySaveLocal) (vk.typeid = "19", vk.dir = "notification")
    oneway void NotifyDownloadAuthorisation(1: bacError _rError, 2: string _strFilename, 3: string _strAuthTicket, 4: i32 _eFileType, 5: i32 _FileSize) (vk.typeid = "20", vk.dir = "notification")
    oneway void NotifyUploadAuthorisation(1: bacError _rError, 2: string _strAuthTicket, 3: string _strLocalFilename, 4: string _strFileId, 5: i32 _eFileType, 6: i32 _FileSize) (vk.typeid = "21", vk.dir = "notification")
    oneway void NotifyListCitySaveUploadsNeeded(1: bacError _Error, 2: list<bacCitySaveT> _rvCitySave) (vk.typeid = "22", vk.dir = "notification")
    oneway void NotifyUploadCitySaveForUploadManager(1: i32 _iNotificationId, 2: string _strFileName, 3: string _strFileHash, 4: string _strScreenHash, 5: string _strAuthTicket, 6: i32 _FileSize) (vk.typeid = "23", vk.dir = "notification")
} (vk.start = "4", vk.end = "24")
