#pragma once
// Prototype section LAYOUTENTRY: the template entry that a class file gives
// every layout entry made from it.
#include "cePrototypeSection.h"

class sltLayoutEntry;

class sltPsLayoutEntry : public cePrototypeSection
{
public:
    sltPsLayoutEntry();
    ~sltPsLayoutEntry() override;

    bool Create(oxXML* document, oxXMLElement* element) override;
    bool Destroy() override;

    sltLayoutEntry* GetEntry() const { return m_pEntry; }

private:
    sltLayoutEntry* m_pEntry = nullptr;
};
