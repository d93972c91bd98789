#pragma once
// The view's interface: it owns the interface-movie manager, gives it the
// input the input manager hands over and advances it every frame. Its panels
// come with the view's screens. It also collects the script garbage on a timer
// of game time, so a running city does not pay a full collection every frame.
#include <functional>

#include "cbSettingDecl.h"
#include "cmBaseManager.h"
#include "cmManagerInstance.h"

class ciScaleformManager;
class cglTimeDesc;
struct camEvent;

class vinInterfaceManager : public cmBaseManager, public cmManagerInstance<vinInterfaceManager>
{
public:
    static constexpr const char* s_szInstanceName = "vinInterfaceManager";
    static constexpr const char* s_szInstanceModule = "VIEW";

    // A panel's look at a key event before the movies: true when it handled it;
    // it sets consumed when the event is to go no further.
    typedef std::function<bool(const camEvent& event, u16 ascii, u16 unicode, u32 specialKeys, bool& consumed)>
        KeyFilter;

    // Registers Update as the interface frame slot.
    vinInterfaceManager();
    ~vinInterfaceManager() override;

    // Base Init, then the interface-movie manager is made and initialised.
    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;

    // Input, each true when the interface handled it.
    bool OnMouseMove(s32 x, s32 y);
    bool OnMouseWheel(s32 delta, s32 x, s32 y);
    // Button 0 left, 1 right, 2 middle.
    bool OnMouseButton(bool down, s32 button, s32 x, s32 y);
    bool FilterKey(const camEvent& event, u16 ascii, u16 unicode, u32 specialKeys, bool& consumed);
    bool OnTextInput(const camEvent& event, u16 ascii, u16 unicode, u32 specialKeys, u32 extra);
    // True while a movie holds the focus.
    bool IsCapturingInput() const;

    // The setting read at Ignite ("Interface/UpdateTime"); "Interface/Activate" is the
    // interface-movie manager's, which makes no loader when it is 0.
    static cbSettingTable s_GetSettings();

    // Game seconds after which the script garbage is collected on a frame with no
    // panel update, and after which it is collected whatever the frame.
    static constexpr f32 s_fGarbageCollectTime = 30.0f;
    static constexpr f32 s_fGarbageCollectMaxTime = 60.0f;

    // The frame handler: advances the movies; then, by the frame's game time
    // (nothing passes while paused), the panel update every "Interface/UpdateTime"
    // seconds and the script garbage collection on its timer.
    void Update(const cglTimeDesc& timeDesc);

    // The periodic collection ("InterfaceManager/ExecuteGarbageCollect"); on by default.
    void SetExecuteGarbageCollect(bool collect) { m_bExecuteGarbageCollect = collect; }
    bool GetExecuteGarbageCollect() const { return m_bExecuteGarbageCollect; }
    f32 GetUpdateTime() const { return m_fUpdateTime; }

    // The screen's Lua table (its name in upper case, a global) gets OnOpen or
    // OnClose called when it has that function; nothing for an empty name or a
    // screen without a table. The name is looked up, never run as Lua text.
    void OpenScreen(const char* name);
    void CloseScreen(const char* name);

    // Suspends (false) or resumes the movies' advance and input.
    void SetActive(bool active);

    void SetKeyFilter(const KeyFilter& filter) { m_fnKeyFilter = filter; }
    ciScaleformManager* GetScaleformManager() const { return m_pScaleform; }

private:
    // Steps 2 to 4 of the frame: the timers, the panel update's tick and the collection.
    void UpdatePanelsAndGarbage(f32 gameDelta);
    void CallScreen(const char* name, const char* method);

    ciScaleformManager* m_pScaleform = nullptr;
    KeyFilter m_fnKeyFilter;
    f32 m_fUpdateElapsed = 0.0f; // game time since the last panel update
    f32 m_fUpdateTime = 0.2f;    // "Interface/UpdateTime": the panel update's period
    bool m_bExecuteGarbageCollect = true;
    // Game time since the last collection; the manager is the program's only one.
    f32 m_fGarbageCollectElapsed = 0.0f;
};
