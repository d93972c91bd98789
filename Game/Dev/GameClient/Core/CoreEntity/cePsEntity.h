#pragma once
// The ENTITY section: the pattern of the prototype's entities and the optional
// components it switches on.
#include "cePrototypeSection.h"
#include "oxVector.h"

class cePsEntity : public cePrototypeSection
{
    CE_DECLARE_SECTION_PROPERTIES(cePsEntity)

public:
    cePsEntity();
    ~cePsEntity() override;

    bool Create(oxXML* document, oxXMLElement* element) override;
    bool Serialize(oxStreamIO& stream) override;

    bool HasOptionalComponent(const oxFixedString& name) const;

    oxFixedString m_EntityType;
    oxVector<oxFixedString> m_vOptionalComponent;
    bool m_bGenerated;
};
