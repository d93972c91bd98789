/*
 * Gives a tourism worker its type number, read from a design file into a prototype section and
 * copied from there into the component. Create parses the number, OnCreate copies it, and each
 * class saves its own copy in a versioned chunk. The component therefore keeps its type apart from
 * the section once created.
 */
#include "stoCoGemTourismWorker.h"

#include "ceEntityPrototype.h"
#include "mmText.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"
#include "stoRecordChunk.h"
#include "stoTouristManager.h"

CE_IMPLEMENT_SECTION_PROPERTIES(stoPsGemTourismWorker, cePrototypeSection)

void stoPsGemTourismWorker::s_FillPropertySet(mpPropertySet<stoPsGemTourismWorker>& set)
{
    set.AddVariable("TypeID", &stoPsGemTourismWorker::m_uTypeId, mpEFlag_READONLY, "");
}

stoPsGemTourismWorker::stoPsGemTourismWorker() { BindPool("GEMTOURISMWORKER"); }

stoPsGemTourismWorker::~stoPsGemTourismWorker() = default;

bool stoPsGemTourismWorker::Create(oxXML* document, oxXMLElement* element)
{
    cePrototypeSection::Create(document, element);
    const oxXMLElement* child = element ? element->FindPath("TypeID") : nullptr;
    s32 value = 0;
    u32 pos = 0;
    // A missing element, an element without data and text that does not parse as a number all end
    // the same way: type 0, an error and false.
    if (!child || !child->GetData() || !mpParseNextS32(value, oxString(child->GetData()), pos))
    {
        m_uTypeId = 0;
        OX_ERROR("AppliMain", "stoPsGemTourismWorker::Create : Can't find TypeID in file <%s>",
                 document ? document->GetFileName().c_str() : "");
        return false;
    }
    m_uTypeId = (u32)value;
    return true;
}

bool stoPsGemTourismWorker::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoPsGemTourismWorker::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    // A chunk of version 0 holds no type, so the present value stays.
    if (io.GetVersion() >= 1)
        stoFieldBlock().Add(m_uTypeId).Transfer(io);
    return io.IsOk();
}

MP_IMPLEMENT_PROPERTY_SET(stoCoGemTourismWorker)
MP_IMPLEMENT_PROPERTY_ACCESSORS(stoCoGemTourismWorker, GetProperties)

void stoCoGemTourismWorker::s_FillPropertySet(mpPropertySet<stoCoGemTourismWorker>& set)
{
    set.AddVariable("TypeID", &stoCoGemTourismWorker::m_uTypeId, mpEFlag_READONLY);
}

stoCoGemTourismWorker::stoCoGemTourismWorker() { BindPool("STOCOGEMTOURISMWORKER"); }

stoCoGemTourismWorker::~stoCoGemTourismWorker() = default;

// The tourist manager must drop its pointer to this worker before the base class tears the
// component down.
bool stoCoGemTourismWorker::OnDestroy()
{
    stoTouristManager::s_ForgetDestroyed(this);
    return ceComponent::OnDestroy();
}

bool stoCoGemTourismWorker::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    ceComponent::OnCreate(entity, prototype);
    m_pSection = dynamic_cast<stoPsGemTourismWorker*>(
        prototype ? prototype->GetSection(stoPsGemTourismWorker::E_SECTION_TYPE, true) : nullptr);
    // Type 0 stands for a worker whose prototype or section is missing; creation still succeeds.
    m_uTypeId = m_pSection ? m_pSection->m_uTypeId : 0;
    return true;
}

// Loading replaces the type copied in OnCreate, so a saved worker keeps its type even if the
// section now says otherwise. The section pointer is not part of the chunk.
bool stoCoGemTourismWorker::Serialize(oxStreamIO& stream, cbSave*)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    stoChunkIO io(stream, tag, "stoCoGemTourismWorker::Serialize");
    if (io.IsLoading() && io.IsOk() && io.GetVersion() > E_CHUNK_VERSION)
        return io.Fail("is newer than this game");
    if (io.GetVersion() >= 1)
        stoFieldBlock().Add(m_uTypeId).Transfer(io);
    return io.IsOk();
}
