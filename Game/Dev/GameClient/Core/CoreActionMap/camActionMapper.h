#pragma once
// Binds input events to named actions and groups actions into named maps that
// the view stacks; dispatch offers an event to the stacked maps, bottom first.
// Every report goes to module "ACTIONMAPPER".
#include <vector>

#include "camActionMap.h"
#include "cmBaseManager.h"

class camActionMapper : public cmBaseManager
{
public:
    camActionMapper();
    ~camActionMapper() override; // deletes every map and action

    bool CreateMap(const char* name);
    bool DeleteMap(const char* name);
    camActionMap* FindMap(const char* name) const;

    bool CreateAction(const char* name);
    bool DeleteAction(const char* name);
    camAction* FindAction(const char* name) const;

    // The event code is code1 | code2 | code3.
    bool AddEvent(const char* action, u32 code1, u32 code2 = 0, u32 code3 = 0);
    bool SetCallback(const char* action, const camActionCallback& callback);
    bool AddActionToMap(const char* action, const char* map);
    bool RemoveActionFromMap(const char* action, const char* map);

    void PushMap(const char* name);
    // Removes the top of the stack (reporting when it is not the named map).
    void PopMap(const char* name);
    const std::vector<camActionMap*>& GetStack() const { return m_vStack; }

    // Offers the event to the stacked maps, bottom first; true when one handled it.
    bool ProcessEvent(const camEvent& event);
    // Once a frame: the held keys and buttons.
    void ProcessHeld(const cglTimeDesc& timeDesc);

    // Rebuilds the maps' event tables when something changed.
    void RebuildEvents();

    // Window-system queries through the entries of cglLinks; with an entry empty
    // the window counts as active, no key is down and the cursor is at 0, 0.
    static bool s_IsWindowActive();
    static bool s_IsKeyDown(u32 virtualKey);
    static void s_GetCursorPos(s32& x, s32& y);

private:
    // Finds both names (asserting on a missing one), then applies edit(map, action).
    template <class Edit>
    bool EditMap(const char* action, const char* map, Edit edit);

    bool m_bDirty = true;
    std::vector<camActionMap*> m_vMaps;
    std::vector<camAction*> m_vActions;
    std::vector<camActionMap*> m_vStack;
};
