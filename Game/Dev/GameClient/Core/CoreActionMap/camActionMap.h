#pragma once
// A named group of actions with the table from event code to action that the
// mapper's dispatch looks events up in. The map does not own its actions.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "camEvent.h"

class cglTimeDesc;

typedef std::function<bool(const camEvent&)> camActionCallback;

// One named action: its function, the events that trigger it, its name.
struct camAction
{
    camActionCallback m_fnCallback;
    std::vector<camEvent> m_vEvents;
    std::string m_sName;
};

class camActionMap
{
public:
    explicit camActionMap(const char* name); // dirty at creation
    ~camActionMap();
    camActionMap(const camActionMap&) = delete;
    camActionMap& operator=(const camActionMap&) = delete;

    const std::string& GetName() const { return m_sName; }

    // Refuses an action already in the map; marks the map dirty.
    bool AddAction(camAction* action);
    // Refuses a null or absent action; marks the map dirty.
    bool RemoveAction(camAction* action);
    bool HasAction(const camAction* action) const;
    const std::vector<camAction*>& GetActions() const { return m_vActions; }

    void SetDirty() { m_bBuildEventsMap = true; }
    bool IsDirty() const { return m_bBuildEventsMap; }
    // Rebuilds the event table from the actions' event codes (the later of two
    // actions sharing a code wins, reported).
    void RebuildEvents();

    // Calls the action bound to the event's code; true when the map has the code.
    bool HandleEvent(const camEvent& event);
    // Calls the actions of held-event codes whose key or button is down with
    // exactly their modifiers; true when one matched.
    bool PollHeld(const cglTimeDesc& timeDesc);

private:
    std::string m_sName;
    std::vector<camAction*> m_vActions;
    std::unordered_map<u32, camAction*> m_hEvents;
    bool m_bBuildEventsMap = true;
};
