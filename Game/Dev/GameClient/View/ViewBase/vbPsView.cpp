#include "vbPsView.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"
#include "sbEPrototypeSection.h"

static_assert((s32)vbPsView::E_SECTION_TYPE == (s32)sbEPrototypeSection_VIEW, "the VIEW section's number");

CE_IMPLEMENT_SECTION_PROPERTIES(vbPsView, cePrototypeSection)

namespace
{
// The texts in their stored order, with their property paths.
struct vbPsViewText
{
    const char* m_szPath;
    oxString vbPsView::*m_pMember;
};
constexpr vbPsViewText kViewTexts[] = {
    {"View/Panel", &vbPsView::m_sPanel},           {"View/NameKey", &vbPsView::m_sNameKey},
    {"View/NameKeySim", &vbPsView::m_sNameKeySim}, {"View/DescriptionKey", &vbPsView::m_sDescriptionKey},
    {"View/Param1Key", &vbPsView::m_sParam1Key},   {"View/Value1Key", &vbPsView::m_sValue1Key},
    {"View/Param2Key", &vbPsView::m_sParam2Key},   {"View/Value2Key", &vbPsView::m_sValue2Key},
    {"View/Param3Key", &vbPsView::m_sParam3Key},   {"View/Value3Key", &vbPsView::m_sValue3Key},
};
} // namespace

void vbPsView::s_FillPropertySet(mpPropertySet<vbPsView>& set)
{
    for (const vbPsViewText& text : kViewTexts)
        set.AddVariable(text.m_szPath, text.m_pMember, mpEFlag_NONE, "");
}

vbPsView::vbPsView() { BindPool("VIEW"); }
vbPsView::~vbPsView() = default;

// The pool has read the texts from the design file before.
bool vbPsView::Create(oxXML*, oxXMLElement*) { return true; }

bool vbPsView::Destroy() { return true; }

bool vbPsView::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (tag.GetVersion() >= 1)
    {
        // Each text's length is checked against the bytes the stream holds before it is read.
        for (const vbPsViewText& text : kViewTexts)
            if (!(this->*text.m_pMember).SerializeStr(stream))
                return false;
        return true;
    }
    mpIterator iterator;
    GetIterator(iterator);
    return iterator.IsValid() && iterator.SerializeAll(stream, stream.IsLoading() ? 0 : 3);
}
