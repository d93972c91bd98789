#pragma once
// The simulation's messenger: entity, construction, layout and network events.
// Broadcasts reach every handler at once and stay readable for a frame; entity
// deliveries go straight to the named entity's components.
#include "cmManagerInstance.h"
#include "cmMessenger.h"

class sbSimMessenger : public cmMessenger, public cmManagerInstance<sbSimMessenger>
{
public:
    static constexpr const char* s_szInstanceName = "sbSimMessenger";
    static constexpr const char* s_szInstanceModule = "SimBase";

    sbSimMessenger(); // name "sbSimMessenger"
    ~sbSimMessenger() override;

    // Notification 5 (a scene is about to be destroyed) drops every kept message.
    void OnNotify(s32 type, s32 param, void* data) override;
    // The entity's components get code 0 and the message.
    void SendToEntity(const cmeMessage& message) override;
    // The scheduler's per-frame handler: the kept messages age (the base purge; the time is
    // of no use).
    void OnFrame(const cglTimeDesc& time);
};
