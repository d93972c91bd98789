#pragma once
// The game's tag manager: filled at Ignite from the tag file, a tree of XML
// elements in which every element declares a tag and its children its sub-tags.
#include "ctTagManager.h"

class agTagManager : public ctTagManager
{
public:
    agTagManager();
    ~agTagManager() override;

    // Base Ignite, then the tags of "Data/Config/Tags.cfg"; the load's result is not looked at.
    bool Ignite(const cmIgniteContext& context) override;

    // Each top-level element opens a family (bit 31 for the first, then halving);
    // false when the file cannot be read or a subtree failed.
    bool LoadFile(const char* path);

    static const char* const s_szTagFile; // "Data/Config/Tags.cfg"
};
