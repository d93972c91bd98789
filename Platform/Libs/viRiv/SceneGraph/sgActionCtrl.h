#pragma once
// The action controller: the 17 actions of a graph engine, created for one count of class
// identifiers, with the scene graph's own handlers and the inheritance of handlers from base
// kinds to derived kinds.
#include "oxRefCounted.h"
#include "oxVector.h"
#include "sgAction.h"

class sgIActionPriority;

enum sgEAction : u32
{
    sgEAction_UPDATE = 0,
    sgEAction_CULL = 1,
    sgEAction_GAME_2 = 2,
    sgEAction_DISTANCE = 3,
    sgEAction_PREPARE = 4,
    sgEAction_ANIMATE = 5,
    sgEAction_GAME_6 = 6,
    sgEAction_RENDER = 7,
    sgEAction_COLLECT_CLASS = 8,
    sgEAction_COLLECT_COMPATIBLE = 9,
    sgEAction_FIND_NAME = 10,
    sgEAction_NAME_INDEX = 11,
    sgEAction_PREPARE_LIGHTS = 12,
    sgEAction_RESET_LIGHTS = 13,
    sgEAction_PICK = 14,
    sgEAction_TIME = 15,
    sgEAction_MARK_BONES = 16,
    sgEAction_COUNT = 17,
};

class sgActionCtrl : public oxRefCounted
{
public:
    // Creates the actions for the identifiers 0 to classCount, registers the library handlers
    // and lets derived kinds inherit them.
    explicit sgActionCtrl(u32 classCount = sgEObjectClassID_LAST);
    ~sgActionCtrl() override;
    sgActionCtrl(const sgActionCtrl&) = delete;
    sgActionCtrl& operator=(const sgActionCtrl&) = delete;

    virtual void RegisterHandlers();
    virtual void InheritHandlers();

    // One handler of one action; refused with a report beyond the tables.
    bool SetHandler(u32 action, u32 classId, sgActionHandler handler);
    // The culling-mode table of the cull action (sgECullingMode): a mode outside the table or a
    // class beyond the controller's classes is refused with an Error.
    bool SetCullingMode(u32 classId, u32 mode);
    u32 GetCullingMode(u32 classId) const;
    // InheritHandler over every action.
    void InheritAll(u32 derivedId, u32 baseId);

    sgAction* GetAction(u32 index) const { return index < sgEAction_COUNT ? m_apActions[index] : nullptr; }
    sgIActionPriority* GetCullAction() const;
    sgIActionPriority* GetDistanceAction() const;
    u32 GetClassCount() const { return m_uClassCount; }
    const oxVector<sgAction*>& GetActions() const { return m_vActions; }

private:
    u32 m_uClassCount;
    oxVector<sgAction*> m_vActions;
    sgAction* m_apActions[sgEAction_COUNT] = {};
};
typedef oxRefPtr<sgActionCtrl> sgActionCtrlPtr;
