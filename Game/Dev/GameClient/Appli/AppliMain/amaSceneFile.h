#pragma once
// City save files: a pack holding the scene stream ("gamedata.bin"), its
// chunk-size table ("chunksize.bin") and the command recording ("Commands.xml").
// The stream starts with the save header, the scene id, the workshop items the
// city needs and the program version; the world manager's and the live
// controller's chunks follow. Older files (one-piece packs with inline chunk
// sizes, plain streams from version 8 on) are read too.
//
// Saves are written to a temporary file beside the target and committed only
// when every step succeeded, so a failed save leaves the previous one intact.
// Everything read is outside data: counts and tables are checked before use and
// a bad file fails its load with a logged error.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cbSave.h"
#include "cbVersion.h"
#include "oxPath.h"
#include "oxTypes.h"

class cmBaseManager;
class oxStreamBin;

// What a save or load reaches besides the stream; the main controller fills it.
struct amaSceneFileHooks
{
    cmBaseManager* m_pWorld = nullptr; // Serialize, SceneSerialize, DestroyScene
    cmBaseManager* m_pLive = nullptr;  // SceneSerialize
    std::function<bool()> m_fnViewStateFlag;
    // The workshop items the city uses (ascending ids).
    std::function<void(std::vector<u64>&)> m_fnGetWorkshopItems;
    // True when every listed item is available.
    std::function<bool(std::vector<u64>&)> m_fnCheckWorkshopItems;
    // After the managers read their data: the entities' load completion.
    std::function<bool(cbSave&)> m_fnCompleteLoad;
    cbSave::ProgressCallback m_fnOverallProgress;
    cbSave::ProgressCallback m_fnStepProgress;
    // Disk path of the command recording that belongs to a save path; empty for none.
    std::function<std::string(const char* savePath)> m_fnCommandFile;
};

class amaSceneFile
{
public:
    enum : s32
    {
        E_MIN_READABLE_VERSION = 8,
        E_VERSION_SCENE_RECORD = 9,
        E_VERSION_LIVE = 11,
        E_VERSION_STREAMED = 36,
        E_VERSION_WORKSHOP = 37,
    };
    enum : u32
    {
        E_STREAM_RESERVE = 0x40000,
        E_WORKSHOP_PIECE = 0x2000, // workshop items read at a time
    };

    amaSceneFile();
    ~amaSceneFile();
    amaSceneFile(const amaSceneFile&) = delete;
    amaSceneFile& operator=(const amaSceneFile&) = delete;

    amaSceneFileHooks& GetHooks() { return m_oHooks; }
    void SetSaveVersion(s32 version) { m_iSaveVersion = version; }
    s32 GetSaveVersion() const { return m_iSaveVersion; }
    void SetProgramVersion(const cbVersion& version) { m_oVersion = version; }

    // digestOut (41 bytes) receives the pack's SHA-1 text, empty for streamed saves.
    bool SaveScene(const char* path, s32 sceneId, bool fullData, char* digestOut, oxEPathType pathKind);
    bool LoadScene(const char* path, s32 sceneId, oxEPathType pathKind);
    // Reads the header and prefix only: whether the save can be loaded. The path is
    // taken in the folder of its path kind.
    bool CheckSceneFile(const char* path, oxEPathType pathKind = oxPathTypeValues::E_LOCAL_APPDATA);

    // The memory stream reused between saves (made here when missing).
    void MakeStream(u32 reserve);
    void ReleaseStream();
    oxStreamBin* GetStream() const { return m_pStream.get(); }
    cbChunkSizeMap& GetChunkSizes() { return m_oChunkSizes; }
    // Logical position of the stream: bytes passed through a streamed one.
    u32 GetStreamPosition() const;

    // False (logged) when the path leaves the base folder of its path kind.
    static bool s_IsConfined(const char* path, oxEPathType pathKind);

private:
    struct ReadSource;
    bool OpenForReading(const char* path, oxEPathType pathKind, cbSave& save, ReadSource& source);
    bool ReadSceneRecord(cbSave& save);
    bool ReadWorkshopItems(cbSave& save, ReadSource& source, std::vector<u64>& items);
    void PrepareStream(bool streamed);
    void EndSaveState();

    amaSceneFileHooks m_oHooks;
    s32 m_iSaveVersion;
    cbVersion m_oVersion;
    std::shared_ptr<oxStreamBin> m_pStream;
    cbChunkSizeMap m_oChunkSizes;
};
