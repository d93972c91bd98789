#pragma once
// The entity world of the prototype record harness and its seeds: one component class,
// one pattern "BUILDING" and the ENTITY section, read by a plain entity manager.
#include "TestSupport/ceTestWorld.h"
#include "cbSave.h"
#include "ceComponent.h"
#include "ceEntityManager.h"
#include "oxXML.h"

class tfFuzzBrick : public ceComponent
{
public:
    tfFuzzBrick() { BindPool("BRICK"); }
};

struct tfFuzzEntityWorld
{
    tfFuzzEntityWorld()
    {
        world.AddPool<tfFuzzBrick>("BRICK", 0);
        manager.AddEntityPattern(world.AddPattern("BUILDING", {"BRICK"}));
        manager.AddPrototypeSectionPool(world.GetEntitySectionPool());
    }
    ~tfFuzzEntityWorld() { manager.Stop(); }

    ceTestWorld world;
    ceEntityManager manager;
};

// Class files of the seeds: plain, with extra values (a property tree of their own) and
// with optional components.
inline const char* const* tfFuzzPrototypeTexts(size_t& count)
{
    static const char* const s_Texts[] = {
        "<House><Entity><Type>BUILDING</Type></Entity></House>",
        "<House><Entity><Type>BUILDING</Type><WithOptional1>BRICK</WithOptional1></Entity>"
        "<Note>brick house</Note><Size><Width>4</Width><Depth Type=\"f32\">2.5</Depth></Size></House>",
        "<Shop><Entity><Type>BUILDING</Type></Entity><Value0>1</Value0><Value1>2</Value1><Value2>3</Value2>"
        "<Name>corner</Name></Shop>",
    };
    count = sizeof(s_Texts) / sizeof(s_Texts[0]);
    return s_Texts;
}
