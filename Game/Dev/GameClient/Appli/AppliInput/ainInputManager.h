#pragma once
// Receives the main window's keyboard and mouse messages, queues them as input
// events (merging runs of mouse moves and wheel turns) and, once a frame, hands
// them first to the interface and then, for what it did not take, to the
// action mapper.
#include <cstdint>
#include <vector>

#include "camEvent.h"
#include "cglTimeDesc.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxCriticalSection.h"

class camActionMapper;
class vbActionMapManager;

enum ainEInputMessageType : s32
{
    ainEInputMessageType_ACTION = 0,
    ainEInputMessageType_WINDOW = 1,
};

enum ainEWindowMode : s32
{
    ainEWindowMode_MINIMIZE = 0,
    ainEWindowMode_MAXIMIZE,
    ainEWindowMode_FULLSCREEN,
};

enum ainEActionSpecialKey : u32
{
    ainEActionSpecialKey_SHIFT = 0x01,
    ainEActionSpecialKey_CAPS = 0x01, // same bit as Shift
    ainEActionSpecialKey_CTRL = 0x02,
    ainEActionSpecialKey_ALT = 0x04,
    ainEActionSpecialKey_NUM = 0x10,
    ainEActionSpecialKey_SCROLL = 0x20,
};

// One queued message.
struct ainInputRecord
{
    ainEInputMessageType m_eType = ainEInputMessageType_ACTION;
    // window part
    s32 m_iWindowX = 0;
    s32 m_iWindowY = 0;
    s32 m_iWindowWidth = 0;
    s32 m_iWindowHeight = 0;
    ainEWindowMode m_eWindowMode = ainEWindowMode_MINIMIZE;
    // action part
    u16 m_uAscii = 0;
    u16 m_uUnicode = 0;
    u32 m_uSpecialKeys = 0;
    u32 m_uExtra = 0;
    camEvent m_oEvent;
};

class ainInputManager : public cmBaseManager, public cmManagerInstance<ainInputManager>
{
public:
    static constexpr const char* s_szInstanceName = "ainInputManager";
    static constexpr const char* s_szInstanceModule = "APPLI";

    // Creates the action mapper (the view's action-map manager) and registers
    // Update as the scheduler's input slot.
    ainInputManager();
    ~ainInputManager() override;

    // Base Init, then the action mapper's Init (its maps "GAME", "SCREENGENERIC", "PROFILER").
    bool Init() override;
    bool Exit() override;
    // Base Ignite; the last input time becomes the largest float.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Window procedure entry points. Key kinds: 1 WM_CHAR, 2 WM_KEYDOWN, 3 WM_KEYUP.
    void OnKey(s32 kind, uintptr_t wParam);
    // Mouse kinds as in camEEventKind (4 move, 7 wheel, 8.. buttons).
    void OnMouse(s32 kind, s32 x, s32 y, s32 wheel);

    // The frame handler (first update signal): drains the queue into the
    // interface, then into the action mapper.
    void Update(const cglTimeDesc& timeDesc);

    f32 GetLastInputTime() const { return m_fLastInputTime; }
    // The game clock's time now minus that of the last key or mouse event; 0
    // before the first event or frame after Ignite.
    f32 GetSecondsSinceLastInput() const;
    // The game's action mapper: the view manager's when it lives; otherwise (a
    // program or test without the view) one of this manager's own, made and
    // initialised at the first call.
    camActionMapper* GetActionMapper() const;

    // Set by the interface while it filters a key event, or by a panel script
    // (Input:CatchKeyEventByLua) while it handles one: cleared before each key
    // event reaches the interface; when set, the game's handling of that event is skipped.
    void SetEventConsumed(bool consumed) { m_bEventConsumed = consumed; }
    // The mouse sensitivity the scripts set and read (Input:SetMouseSensitivity); 1 at start.
    void SetMouseSensitivity(f32 sensitivity) { m_fMouseSensitivity = sensitivity; }
    f32 GetMouseSensitivity() const { return m_fMouseSensitivity; }

    // Queued records (for inspection).
    u32 GetQueuedCount();
    bool GetQueued(u32 index, ainInputRecord& out);

    // Whether a lock key (Caps, Num, Scroll Lock) is toggled on, registered by the
    // platform layer; without one no lock key is on.
    typedef bool (*KeyToggledFn)(u32 virtualKey);
    static void s_SetKeyToggledSource(KeyToggledFn source);

private:
    void Queue(const ainInputRecord& record);
    f32 GetCurrentTime() const;
    static u32 ReadModifiers(bool mouse);

    bool m_bEventConsumed = false;
    f32 m_fMouseSensitivity = 1.0f;
    f32 m_fLastInputTime = 0.0f;
    s32 m_iLastX = 0;
    s32 m_iLastY = 0;
    s32 m_iLastWheel = 0;
    cglTimeDesc m_oTimeDesc;
    std::vector<ainInputRecord> m_vQueue;
    oxCriticalSection m_oQueueLock;
    u8 m_aKeyboardState[256] = {};
    u32 m_uScanCode = 0;
    // The live action mapper without making one; null when none lives.
    static vbActionMapManager* FindActionMapper();

    mutable vbActionMapManager* m_pOwnActionMapper = nullptr;
};
