/*
 * Holds one figure, a monthly upkeep cost, filled from the design XML or a versioned binary chunk
 * and published as a read-only property.
 */
#include "stoPsGemTourismSmallCompany.h"

#include "mmText.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "stoRecordChunk.h"

CE_IMPLEMENT_SECTION_PROPERTIES(stoPsGemTourismSmallCompany, cePrototypeSection)

void stoPsGemTourismSmallCompany::s_FillPropertySet(mpPropertySet<stoPsGemTourismSmallCompany>& set)
{
    set.AddVariable("UpkeepCostPerMonth", &stoPsGemTourismSmallCompany::m_fUpkeepCostPerMonth, mpEFlag_READONLY, "");
}

stoPsGemTourismSmallCompany::stoPsGemTourismSmallCompany() { BindPool("GEMTOURISMSMALLCOMPANY"); }

stoPsGemTourismSmallCompany::~stoPsGemTourismSmallCompany() = default;

bool stoPsGemTourismSmallCompany::Create(oxXML* document, oxXMLElement* element)
{
    cePrototypeSection::Create(document, element);
    const oxXMLElement* child = element ? element->FindPath("UpkeepCostPerMonth") : nullptr;
    f32 value = 0.0f;
    u32 pos = 0;
    // Reset before parsing, so a second Create without a readable value ends at 0.0 and not at the
    // earlier cost.
    m_fUpkeepCostPerMonth = 0.0f;
    // The tests run left to right, so a null child or null text does not reach the parser. The
    // number goes to a local first and reaches the field only after a successful parse.
    if (!child || !child->GetData() || !mpParseNextF32(value, oxString(child->GetData()), pos))
        OX_ERROR("AppliMain", "stoPsGemTourismSmallCompany::Create : Can't find UpkeepCostPerMonth in file <%s>",
                 document ? document->GetFileName().c_str() : "");
    else
        m_fUpkeepCostPerMonth = value;
    return true;
}

bool stoPsGemTourismSmallCompany::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoPsGemTourismSmallCompany::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    // A version 0 chunk carries no cost and leaves the field as it was.
    if (io.GetVersion() >= 1)
        stoFieldBlock().F32(m_fUpkeepCostPerMonth, 0.0f).Transfer(io);
    return io.IsOk();
}
