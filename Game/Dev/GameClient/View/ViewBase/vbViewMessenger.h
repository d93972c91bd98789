#pragma once
// The view's messenger: scene, selection, cursor and camera messages. One
// instance; it registers its per-frame update with the scheduler while it lives.
#include "cmMessenger.h"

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

class vbViewMessenger : public cmMessenger
{
public:
    vbViewMessenger(); // name "vbViewMessenger"
    ~vbViewMessenger() override;

    // Notification 5 (scene about to be destroyed) drops the queued selection and
    // editable-entity messages.
    void OnNotify(s32 type, s32 param, void* data) override;
    // Components of the message's entity get code 2.
    void SendToEntity(const cmeMessage& message) override;

    // Reports "NULL pointer!" (condition "ms_pInstance") when missing.
    static vbViewMessenger* s_GetInstance();
    static bool s_HasInstance() { return ms_pInstance != nullptr; }

    // Creation for the owners that have none of their own yet (the controller,
    // tests): allocated from pool 1 and initialised; s_Destroy exits and frees it.
    static vbViewMessenger* s_Create();
    static void s_Destroy();

private:
    static vbViewMessenger* ms_pInstance;
};
