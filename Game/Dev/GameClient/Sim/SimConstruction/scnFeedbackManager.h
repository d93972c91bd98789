#pragma once
// Placement feedback manager: owns the feedback definitions (the standard ones
// read from "PlacementFeedbacks" of the placement rules, others made on demand
// by its handlers) and makes the feedbacks the placement tools show.
#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxVector.h"
#include "scnFeedback.h"

class oxXMLElement;

class scnFeedbackManager : public cmBaseManager, public cmManagerInstance<scnFeedbackManager>
{
public:
    static constexpr const char* s_szInstanceName = "scnFeedbackManager";
    static constexpr const char* s_szInstanceModule = "SimConstruction";
    static constexpr const char* s_szRulesFile = "Data/Config/PlacementRules.cfg";

    scnFeedbackManager();
    ~scnFeedbackManager() override;

    bool Exit() override;
    // New default handler, activated; then the standard definitions of the rules file.
    bool Ignite(const cmIgniteContext& context) override;
    // Every definition and handler goes.
    bool Stop() override;
    // An empty chunk of version 0.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    bool Reset(s32 arg) override;

    // The default handler, made, initialised and activated as Ignite does.
    void SetUpHandlers();
    // For every standard value, the child of "PlacementFeedbacks" of that name, when
    // there is one, goes through Find. The text is the whole rules file; false (with
    // an Error) when it does not parse.
    bool LoadStandardDefinitions(const char* rulesXml);
    bool LoadStandardDefinitions(const oxXMLElement* placementFeedbacks);

    // Owned from now on, appended (for definitions made without a file).
    void AddDefinition(scnFeedbackDefinition* definition);

    scnFeedbackDefinition* FindStandardDefinition(scnEFeedbackStandardInfo value);
    // Null when the text is empty or does not parse; otherwise Find on its
    // "Feedback" element, or on its root when it has none.
    scnFeedbackDefinition* FindDefinition(const char* xml);
    // The last known definition with the element's identifier; otherwise the best
    // active handler's new definition (kept); null when none makes one.
    scnFeedbackDefinition* Find(const oxXMLElement* element);

    scnFeedback* CreateFeedback(scnFeedbackDefinition* definition);
    // The element is the root's child "Feedback", or the root; a "Position" child
    // (three numbers) places it. Null, with an Error, when the text does not parse,
    // no definition is found or the position is not three finite numbers.
    scnFeedback* CreateFeedbackFromXml(const char* xml);
    // Unless external, frees its text and deletes it.
    void DeleteFeedback(scnFeedback* feedback);
    void DeleteFeedbacks(oxVector<scnFeedback*>& feedbacks);

    // Handlers added here are owned.
    void AddHandler(scnFeedbackHandler* handler) { m_vHandlers.push_back(handler); }
    void ActivateHandler(scnFeedbackHandler* handler);
    void DeactivateHandler(scnFeedbackHandler* handler);

    const oxVector<scnFeedbackDefinition*>& GetDefinitions() const { return m_vDefinitions; }
    const oxVector<scnFeedbackHandler*>& GetActiveHandlers() const { return m_vActiveHandlers; }
    const oxVector<scnFeedbackHandler*>& GetHandlers() const { return m_vHandlers; }

private:
    void DeleteDefinitions();
    void DeleteHandlers();

    oxVector<scnFeedbackDefinition*> m_vDefinitions;
    oxVector<scnFeedbackHandler*> m_vActiveHandlers;
    oxVector<scnFeedbackHandler*> m_vHandlers;
};
