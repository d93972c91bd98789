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

struct vbViewLinks
{
    // The log manager's console-echo switch (gc_appli, amaWireLinks), raised while
    // a console command runs its line. Empty: the log is not echoed.
    bool* m_pLogEchoSwitch = nullptr;

    // The record the program and the tests fill.
    static vbViewLinks& s_Get();
    // Every entry, in declaration order.
    void ListEntries(std::vector<cglLinkEntry>& out) const;
};
