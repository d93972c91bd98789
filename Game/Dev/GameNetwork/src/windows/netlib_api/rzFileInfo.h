#pragma once
// Result codes, transfer states and kinds of the HTTP side channel, and the
// progress record of one file transfer as the scripts see it.
#include <string>

#include "oxTypes.h"

enum rzCurlResult : s32
{
    RZCURL_UNDEFINED = 0,
    RZCURL_OK = 1,
    RZCURL_LATER = 2,
    RZCURL_FAILED = 3,
    RZCURL_ALREADY_BEINGPROCESSED = 4,
    RZCURL_MAX = 5,
};

enum rzJobTransferFileStatus : s32
{
    rzJobTransferFileStatus_NONE = 0,
    rzJobTransferFileStatus_QUEUED = 1,
    rzJobTransferFileStatus_RUNNING = 2,
    rzJobTransferFileStatus_COMPLETED = 3,
    rzJobTransferFileStatus_STOPPED = 4,
    rzJobTransferFileStatus_ERROR = 5,
};

enum rzCurlTransferType : s32
{
    rzCurlTransferType_UNKNOWN = 0,
    rzCurlTransferType_CITY_WEB = 1,
    rzCurlTransferType_AVATAR_WEB = 2,
    rzCurlTransferType_ACHIEVEMENTS = 3,
    rzCurlTransferType_AVATAR_DOWNLOAD = 4,
    rzCurlTransferType_AVATAR_UPLOAD = 5,
    rzCurlTransferType_CITYSAVE_DOWNLOAD = 6,
    rzCurlTransferType_CITYSAVE_UPLOAD = 7,
    rzCurlTransferType_PATCH_DOWNLOAD = 8,
};

struct rzFileInfo__isset
{
    bool m_strName = false;
    bool m_eStatus = false;
    bool m_eTransferType = false;
    bool m_fProgress = false;
    bool m_nBytesTransferred = false;
    bool m_nTotalSize = false;
    bool m_CURLcode = false;
    bool m_HTTPcode = false;
};

struct rzFileInfo
{
    std::string m_strName; // key: the file-name part of the transfer's name
    rzJobTransferFileStatus m_eStatus = rzJobTransferFileStatus_NONE;
    rzCurlTransferType m_eTransferType = rzCurlTransferType_UNKNOWN;
    f32 m_fProgress = -1.0f; // fraction of the expected size, 0 to 1
    s32 m_nBytesTransferred = 0;
    s32 m_nTotalSize = 0;
    s32 m_CURLcode = 0;
    s32 m_HTTPcode = 0;
    rzFileInfo__isset __isset;
};
