// ViewCommand's command base, kept in ViewBase with its header (vcmCommandBase.h).
#include "vcmCommandBase.h"

#include "cmeMessage.h"
#include "vbViewMessenger.h"
#include "vcmViewReceivers.h"

vcmViewContext vcmCommandBase::ms_Context;

vcmCommandBase::vcmCommandBase(ccmCommandDesc* desc) : ccmCommand(desc) {}

vcmCommandBase::~vcmCommandBase() = default;

void vcmCommandBase::s_SetViewContext(const vcmViewContext* context)
{
    // The record is copied, so the caller's may go away, but the managers it points at must live
    // until it is replaced or emptied.
    ms_Context = context ? *context : vcmViewContext();
}

vcmViewReceivers& vcmCommandBase::GetReceivers()
{
    // Made on first use and shared by all callers; being the plain base class, it gives the
    // neutral answers.
    static vcmViewReceivers s_Nothing;
    return ms_Context.m_pReceivers ? *ms_Context.m_pReceivers : s_Nothing;
}

vbViewMessenger* vcmCommandBase::GetViewMessenger()
{
    // The fallback below covers the time when the context is empty, before Init and after Exit.
    if (ms_Context.m_pViewMessenger)
        return ms_Context.m_pViewMessenger;
    return vbViewMessenger::s_FindInstance();
}

bool vcmCommandBase::SendViewMessage(const cmeMessage& message)
{
    vbViewMessenger* messenger = GetViewMessenger();
    if (!messenger)
        return false;
    messenger->Send(message);
    return true;
}
