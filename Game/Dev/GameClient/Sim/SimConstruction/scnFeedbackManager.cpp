/*
 * Turns XML text and elements into feedback definitions, and definitions into feedbacks. Lookups
 * go through Find, which searches the known definitions first and then asks the active handlers
 * for a new one, kept in the same list. A feedback is made by the handler its definition points
 * at, so that handler has to be alive whenever CreateFeedback is called. Ignite sets up the
 * handlers before it reads the rules, because Find can make nothing new without an active handler.
 * Feedbacks are not tracked here: callers give them back through DeleteFeedback or
 * DeleteFeedbacks.
 */
#include "scnFeedbackManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "cbSave.h"
#include "oxLog.h"
#include "oxXML.h"
#include "sbConfigXML.h"

namespace
{
constexpr const char* kManagerModule = "SimConstruction";

const oxXMLElement* FeedbacksOf(const oxXMLElement* document)
{
    // A null document, a document without children and a root without the element all give null,
    // which LoadStandardDefinitions turns into false.
    const oxXMLElement* root = document ? document->GetFirstChild() : nullptr;
    return root ? root->FindPathNoCase("PlacementFeedbacks") : nullptr;
}
// The text's "Feedback" element, or its root (the document, whose children the
// fields are).
const oxXMLElement* FeedbackElementOf(const oxXML& document)
{
    const oxXMLElement* element = document.FindPathNoCase("Feedback");
    return element ? element : &document;
}
} // namespace

scnFeedbackManager::scnFeedbackManager() { m_sName = "scnFeedbackManager"; }

scnFeedbackManager::~scnFeedbackManager()
{
    // Definitions go before the handlers they point at through GetHandler. Both calls empty their
    // lists, so running them again after Stop or Exit does nothing.
    DeleteDefinitions();
    DeleteHandlers();
}

void scnFeedbackManager::DeleteDefinitions()
{
    for (scnFeedbackDefinition* definition : m_vDefinitions)
        delete definition;
    m_vDefinitions.clear();
}

void scnFeedbackManager::DeleteHandlers()
{
    // The active list does not own its handlers. It is deactivated and emptied first, while the
    // objects still exist; ownership lies with m_vHandlers below.
    for (scnFeedbackHandler* handler : m_vActiveHandlers)
        handler->Deactivate();
    m_vActiveHandlers.clear();
    for (scnFeedbackHandler* handler : m_vHandlers)
    {
        handler->Exit();
        delete handler;
    }
    m_vHandlers.clear();
}

bool scnFeedbackManager::Exit()
{
    DeleteDefinitions();
    DeleteHandlers();
    return cmBaseManager::Exit();
}

void scnFeedbackManager::SetUpHandlers()
{
    // Frees the earlier handlers, those given to AddHandler included, so extra handlers have to be
    // added after this call.
    DeleteHandlers();
    m_vHandlers.push_back(new scnFeedbackDefaultHandler());
    for (scnFeedbackHandler* handler : m_vHandlers)
    {
        handler->Init();
        handler->Activate();
        m_vActiveHandlers.push_back(handler);
    }
}

bool scnFeedbackManager::Ignite(const cmIgniteContext& context)
{
    SetUpHandlers();
    std::shared_ptr<oxXML> rules = sbLoadConfigXML(s_szRulesFile);
    // A rules file that is missing or has no feedbacks is only logged; the result of Ignite is the
    // base class's alone.
    if (!rules)
        OX_ERROR(kManagerModule, "scnFeedbackManager: <%s> cannot be read; no standard feedbacks", s_szRulesFile);
    else if (!LoadStandardDefinitions(FeedbacksOf(rules.get())))
        OX_ERROR(kManagerModule, "scnFeedbackManager: <%s> has no PlacementFeedbacks", s_szRulesFile);
    return cmBaseManager::Ignite(context);
}

bool scnFeedbackManager::Stop()
{
    DeleteDefinitions();
    DeleteHandlers();
    return cmBaseManager::Stop();
}

bool scnFeedbackManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    (void)save;
    cbSerializeTag tag(stream, 0);
    return tag.IsValid();
}

bool scnFeedbackManager::CanSave(s32 arg)
{
    (void)arg;
    return true;
}

bool scnFeedbackManager::Reset(s32 arg)
{
    (void)arg;
    return true;
}

bool scnFeedbackManager::LoadStandardDefinitions(const char* rulesXml)
{
    oxXML document;
    if (!rulesXml || !document.Parse(rulesXml))
    {
        OX_ERROR(kManagerModule, "scnFeedbackManager: the placement rules text does not parse");
        return false;
    }
    return LoadStandardDefinitions(FeedbacksOf(&document));
}

bool scnFeedbackManager::LoadStandardDefinitions(const oxXMLElement* placementFeedbacks)
{
    if (!placementFeedbacks)
        return false;
    const oxEnumText<scnEFeedbackStandardInfo>* names = oxEnumText<scnEFeedbackStandardInfo>::s_GetInstance();
    // The enum's texts are the child names looked for. Values without a text or a child are
    // skipped and the result is still true. Find stores what it makes, so its return value is not
    // needed here, and a child whose identifier is already known adds no second entry.
    for (s32 value = 0; value < scnEFeedbackStandardInfo_COUNT; ++value)
    {
        const oxFixedString* name = names->GetText(value);
        if (!name)
            continue;
        const oxXMLElement* child = placementFeedbacks->FindPathNoCase(name->c_str());
        if (child)
            Find(child);
    }
    return true;
}

void scnFeedbackManager::AddDefinition(scnFeedbackDefinition* definition)
{
    if (definition)
        m_vDefinitions.push_back(definition);
}

scnFeedbackDefinition* scnFeedbackManager::FindStandardDefinition(scnEFeedbackStandardInfo value)
{
    const oxFixedString* name = oxEnumText<scnEFeedbackStandardInfo>::s_GetInstance()->GetText(value);
    if (!name || value < 0 || value >= scnEFeedbackStandardInfo_COUNT)
        return nullptr;
    // The text has no Feedback element, so FeedbackElementOf hands Find the document, whose child
    // is this ID. The markup takes 9 characters and the terminator 1, so names of up to 150
    // characters fit.
    char xml[160];
    std::snprintf(xml, sizeof(xml), "<ID>%s</ID>", name->c_str());
    return FindDefinition(xml);
}

scnFeedbackDefinition* scnFeedbackManager::FindDefinition(const char* xml)
{
    if (!xml || !xml[0])
        return nullptr;
    oxXML document;
    if (!document.Parse(xml))
        return nullptr;
    return Find(FeedbackElementOf(document));
}

scnFeedbackDefinition* scnFeedbackManager::Find(const oxXMLElement* element)
{
    scnFeedbackDefinition* found = nullptr;
    // A score of 0 is a match. The loop runs on after a hit, so a later definition hides an
    // earlier one: with matches at positions 1 and 4, the one at 4 is returned.
    for (scnFeedbackDefinition* definition : m_vDefinitions)
        if (definition->GetMatchScore(element) == 0)
            found = definition;
    if (found)
        return found;
    scnFeedbackHandler* winner = nullptr;
    s32 best = -1;
    for (scnFeedbackHandler* handler : m_vActiveHandlers)
    {
        const s32 score = handler->GetScore(element);
        // -1 is a handler's refusal. The >= lets the handler activated later win a tie: scores 2,
        // 5, 5 pick the third.
        if (score != -1 && score >= best)
        {
            best = score;
            winner = handler;
        }
    }
    if (!winner)
        return nullptr;
    scnFeedbackDefinition* made = winner->CreateDefinition(element);
    if (made)
        m_vDefinitions.push_back(made);
    return made;
}

scnFeedback* scnFeedbackManager::CreateFeedback(scnFeedbackDefinition* definition)
{
    if (!definition || !definition->GetHandler())
        return nullptr;
    scnFeedback* feedback = nullptr;
    if (!definition->GetHandler()->CreateFeedback(&feedback, definition))
        return nullptr;
    return feedback;
}

scnFeedback* scnFeedbackManager::CreateFeedbackFromXml(const char* xml)
{
    oxXML document;
    if (!xml || !document.Parse(xml))
    {
        OX_ERROR(kManagerModule, "CreateFeedbackFromXml: the text does not parse");
        return nullptr;
    }
    const oxXMLElement* element = FeedbackElementOf(document);
    scnFeedbackDefinition* definition = Find(element);
    if (!definition)
    {
        OX_ERROR(kManagerModule, "CreateFeedbackFromXml: no feedback definition for the text");
        return nullptr;
    }
    // Without a Position child the feedback is placed at the origin.
    P3f position(0.0f, 0.0f, 0.0f);
    if (const oxXMLElement* at = element->FindPathNoCase("Position"))
    {
        char tail = 0;
        // The trailing %c catches text after the third number: "1 2 3" reads 3 items, "1 2 3 x"
        // reads 4 and is refused. sscanf also accepts nan and inf, hence the isfinite tests. This
        // comes before CreateFeedback, so a bad position leaves no feedback to free.
        const s32 read = std::sscanf(at->GetData(), "%f %f %f %c", &position.x, &position.y, &position.z, &tail);
        if (read != 3 || !std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        {
            OX_ERROR(kManagerModule, "CreateFeedbackFromXml: Position <%s> is not three numbers", at->GetData());
            return nullptr;
        }
    }
    scnFeedback* feedback = CreateFeedback(definition);
    if (feedback)
        feedback->SetPosition(position);
    return feedback;
}

void scnFeedbackManager::DeleteFeedback(scnFeedback* feedback)
{
    if (!feedback || feedback->IsExternal())
        return;
    feedback->ReleaseMessage();
    delete feedback;
}

void scnFeedbackManager::DeleteFeedbacks(oxVector<scnFeedback*>& feedbacks)
{
    for (scnFeedback*& feedback : feedbacks)
    {
        // External feedbacks survive this call, but their entries leave the list like the others.
        DeleteFeedback(feedback);
        feedback = nullptr;
    }
    feedbacks.clear();
}

void scnFeedbackManager::ActivateHandler(scnFeedbackHandler* handler)
{
    // A handler already active is left alone, so Activate is not repeated and Find does not ask it
    // twice. Activation passes no ownership; that takes AddHandler.
    if (!handler || std::find(m_vActiveHandlers.begin(), m_vActiveHandlers.end(), handler) != m_vActiveHandlers.end())
        return;
    handler->Activate();
    m_vActiveHandlers.push_back(handler);
}

void scnFeedbackManager::DeactivateHandler(scnFeedbackHandler* handler)
{
    auto it = std::find(m_vActiveHandlers.begin(), m_vActiveHandlers.end(), handler);
    if (it == m_vActiveHandlers.end())
        return;
    // The handler stays in m_vHandlers. Find stops asking it for new definitions, but
    // CreateFeedback still calls it for the definitions it already made.
    handler->Deactivate();
    m_vActiveHandlers.erase(it);
}
