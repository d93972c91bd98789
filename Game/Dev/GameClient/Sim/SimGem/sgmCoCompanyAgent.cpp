/*
 * Holds an entity's link to the company it belongs to and to its COMPANY section; of these, only
 * the company goes into the save.
 */
#include "sgmCoCompanyAgent.h"

#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sgmCompany.h"
#include "sgmPsCompany.h"

sgmCoCompanyAgent::sgmCoCompanyAgent() { BindPool("SGMCOCOMPANYAGENT"); }

sgmCoCompanyAgent::~sgmCoCompanyAgent() = default;

bool sgmCoCompanyAgent::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    m_pSection = prototype
                     ? dynamic_cast<const sgmPsCompany*>(prototype->GetSection(sgmPsCompany::E_SECTION_TYPE, true))
                     : nullptr;
    return true;
}

bool sgmCoCompanyAgent::Serialize(oxStreamIO& stream, cbSave* save)
{
    // Reading the reference does not enter the agent among the company's members; the company's
    // own chunk carries that list.
    return sgmCompany::s_SerializeReference(stream, save, E_CHUNK_VERSION, m_pCompany, "Company agent");
}
