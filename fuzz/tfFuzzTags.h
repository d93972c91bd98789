#pragma once
// A small declared tag tree for the tag readers' harnesses and their seeds: roots A (A1,
// A2) and B, the tree the tag tests' stored chunks name.
#include <cstdlib>

#include "ctTagManager.h"
#include "oxXML.h"

inline void tfFuzzDeclareTags(ctTagManager& tags)
{
    oxXML a, b;
    a.Parse("<A><A1/><A2/></A>");
    b.Parse("<B/>");
    tags.DeclareTag("A")->Load(*a.GetFirstChild(), nullptr, 0x80000000u);
    tags.DeclareTag("B")->Load(*b.GetFirstChild(), nullptr, 0x40000000u);
}

// The declared tree shared by every input of a harness run, deleted when the process
// exits: the tags and the name map live in the engine's pools, which the leak checker
// does not scan, so what they hold would read as leaked at exit.
inline ctTagManager& tfFuzzTagTree()
{
    static ctTagManager* s_pTags = nullptr;
    if (!s_pTags)
    {
        s_pTags = new ctTagManager();
        tfFuzzDeclareTags(*s_pTags);
        std::atexit([] {
            delete s_pTags;
            s_pTags = nullptr;
        });
    }
    return *s_pTags;
}
