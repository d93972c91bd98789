#pragma once
// The live layer's layout entry handlers, registered with the layout manager for the entry kinds
// ACTOR, SAYNETE and BEACON: each makes blank entries of its kind and names its editor class file.
#include "sltLayoutEntryHandler.h"

class lsnLEActorHandler : public sltLayoutEntryHandler
{
public:
    lsnLEActorHandler();
    sltLayoutEntry* CreateEntry() const override;
    // A path the prototype database resolves (a file, ".class" too, or a query) gives an actor
    // entry whose prototype is the path unchanged and whose ID is "actor"; null otherwise.
    sltLayoutEntry* CreateFromClassFile(const oxString& path) override;
};

class lsnLESayneteHandler : public sltLayoutEntryHandler
{
public:
    lsnLESayneteHandler();
    sltLayoutEntry* CreateEntry() const override;
    // A path whose extension is "saynete" (without case) and which the saynete database
    // resolves gives a scene entry whose prototype is the path unchanged and whose ID is
    // "saynete"; null otherwise.
    sltLayoutEntry* CreateFromClassFile(const oxString& path) override;
};

class lsnLEBeaconHandler : public sltLayoutEntryHandler
{
public:
    lsnLEBeaconHandler();
    sltLayoutEntry* CreateEntry() const override;
    // A beacon has no data file: always null.
    sltLayoutEntry* CreateFromClassFile(const oxString&) override { return nullptr; }
};
