#pragma once
// The pool of the gem tourism-building sections (tag "GEMTOURISMBUILDING").
// Their paths start below the section's own node, so a section reads that node
// alone, in its Create.
#include "pesPluginPools.h"
#include "pesPsGemTourismBuilding.h"

class pesPsGemTourismBuildingPool : public pesSectionPool<pesPsGemTourismBuilding>
{
public:
    static constexpr const char* s_szPoolName = "GEMTOURISMBUILDING";

    pesPsGemTourismBuildingPool();

    cePrototypeSection* CreateSection(oxXML* document, oxXMLElement* element) override;
};
