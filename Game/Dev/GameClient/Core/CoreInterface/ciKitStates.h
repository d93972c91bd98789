#pragma once
// The game's side of the interface kit: allocator, memory file, file opener,
// translator, command handler and log.
#include <string>

#include "oxString.h"
#include "oxTypes.h"
#include "tfGFx.h"

struct cbSettingTable;

class oxStreamBin;
struct lua_State;

// The kit's memory from the core memory manager (allocator 8, "_SCALEFORM").
class ciAllocator : public GFxSysAlloc
{
public:
    enum : u32
    {
        E_ALLOCATOR = 8,
    };
    void* Alloc(size_t size, size_t align) override;
    void* Realloc(void* p, size_t oldSize, size_t newSize, size_t align) override;
    bool Free(void* p, size_t size, size_t align) override;
};

// A kit file over a loaded stream; the stream and the path are freed with it.
class ciMemoryFile : public GFxFile
{
public:
    // Takes the stream (allocated with OX_NEW).
    ciMemoryFile(const oxString& path, oxStreamBin* stream);
    ~ciMemoryFile() override;

    const char* GetFilePath() override { return m_sPath.c_str(); }
    int GetLength() override { return (int)m_uSize; }
    int Tell() override { return (int)m_uPos; }
    // Reads and skips stop at the end of the buffer.
    int Read(void* buffer, int n) override;
    int SkipBytes(int n) override;
    int BytesAvailable() override { return (int)(m_uSize - m_uPos); }
    // From the start (0), the current position (1) or back from the end (2);
    // the position stays inside the buffer.
    int Seek(int offset, int origin) override;

private:
    oxString m_sPath;
    oxStreamBin* m_pStream;
    const u8* m_pData;
    u32 m_uSize;
    u32 m_uPos = 0;
};

// Resolves the movies' file and image references to the game's folders.
class ciFileOpener : public GFxFileOpener
{
public:
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();
    GFxFile* OpenFile(const char* url) override;

    // The path to open for a reference; false when nothing is to be opened
    // (png or tga while "Interface/ScaleformImagesCheck" is on).
    static bool ResolveFile(const oxString& reference, oxString& path);
    // The file when it lies inside the installation or a user folder and loads,
    // otherwise the warning texture.
    static GFxFile* OpenGameFile(const oxString& path);
    // A path the opener may open: its path type and the path relative to it.
    static bool ConfinePath(const oxString& path, oxString& relative, u32& pathType);

    static constexpr const char* s_szWarningTexture = "Data/Interface/Texture/Warning.tga";
};

// Interface texts: "&key" through the localisation tables, "@name" through the
// Lua table LocVar.
class ciTranslator : public GFxTranslator
{
public:
    enum : u32
    {
        E_MAX_NAME = 255,
        E_MAX_RESULT = 2047,
    };
    bool Translate(const std::u16string& text, std::u16string& result) override;

    // The Lua state LocVar is read from; null uses the script manager's.
    void SetLuaState(lua_State* state) { m_pLuaState = state; }

private:
    lua_State* FindLuaState() const;
    lua_State* m_pLuaState = nullptr;
};

class ciScaleformManager;

// The movies' commands go to the manager, which ignores them.
class ciCommandHandler : public GFxFSCommandHandler
{
public:
    explicit ciCommandHandler(ciScaleformManager* manager) : m_pManager(manager) {}
    void Callback(GFxMovieView* movie, const char* command, const char* args) override;

private:
    ciScaleformManager* m_pManager;
};

// The kit's messages are formatted and dropped.
class ciKitLog : public GFxLog
{
public:
    explicit ciKitLog(const char* name) : m_sName(name ? name : "") {}
    void LogMessageVarg(MessageKind kind, const char* text) override;
    const std::string& GetLastMessage() const { return m_sLast; }

private:
    std::string m_sName;
    std::string m_sLast;
};
