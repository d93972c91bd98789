#include "vbPsView.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxXML.h"
#include "sbEPrototypeSection.h"

static_assert((s32)vbPsView::E_SECTION_TYPE == (s32)sbEPrototypeSection_VIEW, "the VIEW section's number");

CE_IMPLEMENT_SECTION_PROPERTIES(vbPsView, cePrototypeSection)

void vbPsView::s_FillPropertySet(mpPropertySet<vbPsView>& set)
{
    set.AddVariable("View/Panel", &vbPsView::m_sPanel, mpEFlag_NONE, "");
}

vbPsView::vbPsView() { BindPool("VIEW"); }
vbPsView::~vbPsView() = default;

bool vbPsView::Create(oxXML*, oxXMLElement* element)
{
    oxString text;
    if (element && element->GetChildText("Panel", text))
        m_sPanel = text;
    return true;
}
