#pragma once
// The company component of a company entity (SGMCOCOMPANY): the company the
// city gems manager made for it (not owned) and the entity's COMPANY section.
#include "ceComponent.h"

class sgmCompany;
class sgmPsCompany;

class sgmCoCompany : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 58, // SGMCOCOMPANY
    };
    static constexpr u16 E_CHUNK_VERSION = 1;

    sgmCoCompany();
    ~sgmCoCompany() override;

    // Takes the COMPANY section (the default section without one).
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override { return true; }
    void OnEnable(bool) override {}
    // Chunk of version 1: the company.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    sgmCompany* GetCompany() const { return m_pCompany; }
    // The company, which then knows this component as the one it was made for.
    void SetCompany(sgmCompany* company);
    const sgmPsCompany* GetSection() const { return m_pSection; }
    void SetSection(const sgmPsCompany* section) { m_pSection = section; }

private:
    sgmCompany* m_pCompany = nullptr;
    const sgmPsCompany* m_pSection = nullptr;
};
