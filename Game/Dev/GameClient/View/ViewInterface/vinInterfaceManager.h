#pragma once
// The view's interface: it owns the interface-movie manager, gives it the
// input the input manager hands over and advances it every frame. Its panels
// come with the view's screens.
#include <functional>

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

    // The frame handler: advances the movies and collects the script garbage.
    void Update(const cglTimeDesc& timeDesc);

    // Suspends (false) or resumes the movies' advance and input.
    void SetActive(bool active);

    void SetKeyFilter(const KeyFilter& filter) { m_fnKeyFilter = filter; }
    ciScaleformManager* GetScaleformManager() const { return m_pScaleform; }

private:
    ciScaleformManager* m_pScaleform = nullptr;
    KeyFilter m_fnKeyFilter;
};
