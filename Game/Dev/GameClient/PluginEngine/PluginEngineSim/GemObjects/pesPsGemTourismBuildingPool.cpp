/*
 * Creates the pool's sections and has each one read its own node at once. A failed allocation
 * returns null instead of throwing.
 */
#include "pesPsGemTourismBuildingPool.h"

pesPsGemTourismBuildingPool::pesPsGemTourismBuildingPool()
    : pesSectionPool<pesPsGemTourismBuilding>(s_szPoolName, pesPsGemTourismBuilding::s_szName)
{}

cePrototypeSection* pesPsGemTourismBuildingPool::CreateSection(oxXML* document, oxXMLElement* element)
{
    auto* section = new (std::nothrow) pesPsGemTourismBuilding();
    if (section)
        section->Create(document, element);
    return section;
}
