#pragma once
// What gc_view asks of the layers built above it, in one record. amaWireLinks
// (gc_appli) fills at start-up every entry the program has a provider for;
// tests fill the entries they need. Each caller treats an empty entry as "no
// provider" and behaves as its comment says; the program logs the entries it
// leaves empty once start-up is over.
//
// The other ways gc_view reaches upward keep their own shape and are not in this
// record: vcmViewReceivers (the view's managers plug in their receivers through
// vcmCommandBase::s_SetViewContext) and vcmEditionHistory (the application's
// edition history registers itself while it lives).
#include <vector>

#include "cglLinks.h"
#include "mmPnt.h"
#include "oxTypes.h"

class ceEntity;
class vplEditorDataLink;

// The live actor the live selection holds: its position and heading, and whether
// its transform is valid.
struct vbLiveActorPose
{
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    f32 m_fHeading = 0.f;
    bool m_bValid = false;
};

// The player avatar: its state value and position; in conversation, the partner's
// position and heading.
struct vbPlayerAvatarPose
{
    s32 m_iState = 0;
    P3f m_Position = P3f(0.f, 0.f, 0.f);
    bool m_bInConversation = false;
    P3f m_PartnerPosition = P3f(0.f, 0.f, 0.f);
    f32 m_fPartnerHeading = 0.f;
};

struct vbViewLinks
{
    // The log manager's console-echo switch (gc_appli, amaWireLinks), raised while
    // a console command runs its line. Empty: the log is not echoed.
    bool* m_pLogEchoSwitch = nullptr;
    // Whether a virtual key is toggled on (Caps Lock), from the window system
    // (gc_appli). Empty: no key is toggled.
    bool (*m_pfnIsKeyToggled)(u32 virtualKey) = nullptr;
    // The actor of the live selection (the live selection manager, gc_live): true
    // with its pose when the selection holds one. Empty: no actor is selected.
    bool (*m_pfnSelectedActor)(vbLiveActorPose& out) = nullptr;
    // The player avatar (the live avatar manager, gc_live): true with its pose when
    // there is one. Empty: there is no player avatar.
    bool (*m_pfnPlayerAvatar)(vbPlayerAvatarPose& out) = nullptr;
    // Sets the player avatar's scene node state, recursively (the live avatar
    // manager, gc_live). Empty: the node keeps its state.
    void (*m_pfnSetPlayerAvatarNodeState)(u32 state) = nullptr;
    // The entity of a script handle (the application entity manager, gc_appli). Empty: none.
    ceEntity* (*m_pfnEntityByHandle)(u32 handle) = nullptr;
    // The building editor's editable data (the editable data manager, gc_editor), or
    // null while it does not exist. Empty: the editor element tool finds no root layout
    // and climbs every element to its topmost parent.
    vplEditorDataLink* (*m_pfnEditorData)() = nullptr;
    // Shows the data layer of that name with its own texture, as the Layer script
    // table's DisplayLayerTexture does (the Layer table, gc_appli). Empty: the building
    // tool shows no layer while it places.
    void (*m_pfnShowPlacementLayer)(const char* layer) = nullptr;

    // The record the program and the tests fill.
    static vbViewLinks& s_Get();
    // Every entry, in declaration order.
    void ListEntries(std::vector<cglLinkEntry>& out) const;
};
