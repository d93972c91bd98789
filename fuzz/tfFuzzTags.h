#pragma once
// A small declared tag tree for the tag readers' harnesses and their seeds: roots A (A1,
// A2) and B, the tree the tag tests' stored chunks name.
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
