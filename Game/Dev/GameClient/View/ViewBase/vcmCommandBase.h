#pragma once
// ViewCommand's command base, kept in ViewBase: the view manager's header holds its
// context record, and the cursors and cameras below the commands post through it.
// Base of every view command. It adds no field; a class static holds the view
// context through which the commands reach the view's and the display's
// managers. Commands are allocated from pool 4 ("_VIEW").
#include "ccmCommand.h"

class dbDisplayManager;
class sbSimManager;
class vbViewManager;
class vbViewMessenger;
class vcmViewReceivers;
class cmeMessage;

// The context record the view manager hands out when it is initialised.
struct vcmViewContext
{
    sbSimManager* m_pSimManager = nullptr;
    vbViewManager* m_pViewManager = nullptr;
    dbDisplayManager* m_pDisplayManager = nullptr;
    vbViewMessenger* m_pViewMessenger = nullptr;
    vcmViewReceivers* m_pReceivers = nullptr; // cursors, states, placement, picking, layers
};

class vcmCommandBase : public ccmCommand
{
public:
    enum : u32
    {
        E_POOL = 4, // "_VIEW"
    };

    explicit vcmCommandBase(ccmCommandDesc* desc);
    ~vcmCommandBase() override;

    // Stores a copy of the record; a null record empties it. The view manager
    // sets its own at the end of Init and empties it in Exit.
    static void s_SetViewContext(const vcmViewContext* context);
    static const vcmViewContext& GetViewContext() { return ms_Context; }
    // The context's receivers, or a shared one answering as when nothing exists.
    static vcmViewReceivers& GetReceivers();
    // The context's view messenger, else the live one; null when none lives.
    static vbViewMessenger* GetViewMessenger();
    // Sends through the view messenger; false when there is none.
    static bool SendViewMessage(const cmeMessage& message);

private:
    static vcmViewContext ms_Context;
};
