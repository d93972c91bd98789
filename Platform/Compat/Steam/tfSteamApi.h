#pragma once
// Headless stand-in for the Steam client calls the game makes.
//
// Answers come from a local folder in the user folders:
//   <local app data>/Kestrel Softworks/Townforge/steam/
//     subscribed.txt      one decimal 64-bit item id per line (subscription order)
//     workshop/<id>/      the installed folder of an item
//     legacy.txt          ids (same form) of installed items in the old one-file format
// A missing folder or file means no items. Callbacks are queued (by the stand-in
// itself or by tfSteamQueueCallback) and delivered only inside SteamAPI_RunCallbacks,
// on the caller's thread. Every call is meant for the main thread.
#include <cstdint>

typedef uint8_t uint8;
typedef uint32_t uint32;
typedef uint64_t uint64;
typedef uint32_t AppId_t;
typedef uint64_t PublishedFileId_t;
typedef uint64_t SteamAPICall_t;

// Base of every callback object. The stand-in sets the registration flag and the
// callback number when the object is registered.
class CCallbackBase
{
public:
    enum : uint8
    {
        k_ECallbackFlagsRegistered = 0x01,
    };

    CCallbackBase() = default;
    virtual ~CCallbackBase() = default;
    // Called with the callback's data record; size is GetCallbackSizeBytes().
    virtual void Run(void* pvParam) = 0;
    virtual int GetCallbackSizeBytes() = 0;

    int GetICallback() const { return m_iCallback; }
    bool IsRegistered() const { return (m_nCallbackFlags & k_ECallbackFlagsRegistered) != 0; }

private:
    friend void SteamAPI_RegisterCallback(CCallbackBase* pCallback, int iCallback);
    friend void SteamAPI_UnregisterCallback(CCallbackBase* pCallback);

    uint8 m_nCallbackFlags = 0;
    int m_iCallback = 0;
};

// A callback bound to a member function; registered at once, unregistered on destruction.
template <class Owner, class Param>
class CCallback : public CCallbackBase
{
public:
    typedef void (Owner::*Handler)(Param*);

    CCallback(Owner* owner, Handler handler) : m_pOwner(owner), m_Handler(handler)
    {
        SteamAPI_RegisterCallback(this, Param::k_iCallback);
    }
    ~CCallback() override
    {
        if (IsRegistered())
            SteamAPI_UnregisterCallback(this);
    }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;

    void Run(void* pvParam) override { (m_pOwner->*m_Handler)(static_cast<Param*>(pvParam)); }
    int GetCallbackSizeBytes() override { return (int)sizeof(Param); }

private:
    Owner* m_pOwner;
    Handler m_Handler;
};

// A workshop item finished installing.
struct ItemInstalled_t
{
    enum
    {
        k_iCallback = 3405
    };
    AppId_t m_unAppID;
    PublishedFileId_t m_nPublishedFileId;
};

class ISteamUGC
{
public:
    virtual ~ISteamUGC() = default;
    virtual uint32 GetNumSubscribedItems() = 0;
    // Fills at most cMaxEntries ids in subscription order; returns how many were written.
    virtual uint32 GetSubscribedItems(PublishedFileId_t* pvecPublishedFileID, uint32 cMaxEntries) = 0;
    // False when the item has no installed folder, or its folder does not fit the buffer.
    // Size on disk: the bytes of its files; time stamp: the newest file date (Unix seconds);
    // legacy flag: the item is listed in legacy.txt. Every out pointer may be null.
    virtual bool GetItemInstallInfo(PublishedFileId_t nPublishedFileID, uint64* punSizeOnDisk, char* pchFolder,
                                    uint32 cchFolderSize, uint32* punTimeStamp, bool* pbLegacyItem) = 0;
    // Adds the item to subscribed.txt; when its folder exists, ItemInstalled_t is queued.
    // Returns a call handle (0 for a bad id).
    virtual SteamAPICall_t SubscribeItem(PublishedFileId_t nPublishedFileID) = 0;
};

class ISteamUtils
{
public:
    virtual ~ISteamUtils() = default;
    virtual AppId_t GetAppID() = 0;
};

// The player's achievements. Set marks one achieved in the local session;
// StoreStats sends the session's changes and answers whether the request was
// taken (the stand-in records both calls, and refuses stores on request).
class ISteamUserStats
{
public:
    virtual ~ISteamUserStats() = default;
    // False for a null or empty name.
    virtual bool SetAchievement(const char* pchName) = 0;
    virtual bool StoreStats() = 0;
};

// False when the control switch says so (Steam not running).
bool SteamAPI_Init();
void SteamAPI_Shutdown();
void SteamAPI_RunCallbacks();
void SteamAPI_RegisterCallback(CCallbackBase* pCallback, int iCallback);
void SteamAPI_UnregisterCallback(CCallbackBase* pCallback);

// The comment goes into the next report; the report is a core crash report in the
// user folder (the exception record is not read).
void SteamAPI_SetMiniDumpComment(const char* pchMsg);
void SteamAPI_WriteMiniDump(uint32 uStructuredExceptionCode, void* pvExceptionInfo, uint32 uBuildID);

// Null while the API is not initialised.
ISteamUGC* SteamUGC();
ISteamUtils* SteamUtils();
ISteamUserStats* SteamUserStats();
