#pragma once
// The view's messenger: scene, selection, cursor and camera messages. One
// instance; it registers its per-frame update with the scheduler while it lives.
#include "cmMessenger.h"
#include "cmManagerInstance.h"

enum vbEMessageType : s32
{
    vbEMessageType_REQUESTSTATECHANGE = 0,
    vbEMessageType_REQUESTCURSORCHANGE,
    vbEMessageType_ONSELECT,
    vbEMessageType_ONDESELECT,
    vbEMessageType_ONDESELECTALL,
    vbEMessageType_ONLOADSCENE,
    vbEMessageType_ONSAVESCENE,
    vbEMessageType_ONDESTROYSCENE,
    vbEMessageType_ONCREATESCENE,
    vbEMessageType_ONCAMERACHANGE,
    vbEMessageType_ONEDITABLEENTITY_ADDED,
    vbEMessageType_ONEDITABLEENTITY_REMOVED,
    vbEMessageType_ONEDITABLEENTITY_CHANGED,
    vbEMessageType_COUNT
};

class vbViewMessenger : public cmMessenger, public cmManagerInstance<vbViewMessenger>
{
public:
    static constexpr const char* s_szInstanceName = "vbViewMessenger";
    static constexpr const char* s_szInstanceModule = "VIEW";

    vbViewMessenger(); // name "vbViewMessenger"
    ~vbViewMessenger() override;

    // Notification 5 (scene about to be destroyed) drops the queued selection and
    // editable-entity messages.
    void OnNotify(s32 type, s32 param, void* data) override;
    // True while a request to load or create that scene is queued.
    bool IsSceneRequestQueued(s32 scene) const;
    // Components of the message's entity get code 2.
    void SendToEntity(const cmeMessage& message) override;

private:
};
