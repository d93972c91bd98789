/*
 * Ties an entity's company component to its company in both directions: SetCompany stores the
 * pointer and makes the company point back, while Serialize restores this side only.
 */
#include "sgmCoCompany.h"

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sgmCompany.h"
#include "sgmPsCompany.h"

sgmCoCompany::sgmCoCompany() { BindPool("SGMCOCOMPANY"); }

sgmCoCompany::~sgmCoCompany() = default;

bool sgmCoCompany::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    m_pSection = prototype
                     ? dynamic_cast<const sgmPsCompany*>(prototype->GetSection(sgmPsCompany::E_SECTION_TYPE, true))
                     : nullptr;
    return true;
}

void sgmCoCompany::SetCompany(sgmCompany* company)
{
    m_pCompany = company;
    // Null clears this side alone; sgmCompany::DetachAll relies on that and clears the other side
    // itself.
    if (company)
        company->SetCoCompany(this);
}

bool sgmCoCompany::Serialize(oxStreamIO& stream, cbSave* save)
{
    return sgmCompany::s_SerializeReference(stream, save, E_CHUNK_VERSION, m_pCompany, "Company component");
}
