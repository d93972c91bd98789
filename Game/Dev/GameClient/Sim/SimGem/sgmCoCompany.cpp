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
    if (company)
        company->SetCoCompany(this);
}

bool sgmCoCompany::Serialize(oxStreamIO& stream, cbSave* save)
{
    if (!save)
        return false;
    const bool loading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid() || (loading && tag.GetVersion() > E_CHUNK_VERSION))
    {
        OX_ERROR("SimGem", "Company component: damaged chunk");
        if (loading)
            tag.Skip();
        return false;
    }
    if (tag.GetVersion() >= 1)
        save->SerializePointer(m_pCompany, sgmCompany::E_SAVE_TAG);
    return true;
}
