#pragma once
// The beach gem's manager ("GemBeach"): a tourism gem with the ski placement
// rule, whose companies are gem companies with their accounts listed by the
// main manager; its visitor parameters are pesGemBeachParams. It owns the
// domain's native tourism rules (pesManagerTourist) and the domain's tourist
// set in the tourism manager, and saves both in its chunk.
#include "cmManagerInstance.h"
#include "pesGemSkiParams.h"
#include "pesGemTourismBase.h"

class pesManagerTourist;
class stoTouristSet;

class pesGemBeachManager : public pesGemTourismBase, public cmManagerInstance<pesGemBeachManager>
{
public:
    static constexpr const char* s_szInstanceName = "pesGemBeachManager";
    static constexpr const char* s_szInstanceModule = "PluginEngineSim";
    static constexpr const char* s_szGemName = "GemBeach";
    static constexpr u16 E_CHUNK_VERSION = 1;
    // Saves from this file version on hold the beach chunk after the gem's own part.
    static constexpr s32 E_FIRST_CHUNK_SAVE_VERSION = 18;

    pesGemBeachManager() : pesGemTourismBase(s_szInstanceName, s_szGemName) {}
    ~pesGemBeachManager() override;

    // The gem's Init (parameters, collision handler), then the tourist set named
    // after the gem (refused when one of that name exists: false), then the
    // tourism rules with the gem name as domain; the AND of all.
    bool Init() override;
    // The gem's Ignite, then the set's and the rules'; the gem's answer.
    bool Ignite(const cmIgniteContext& context) override;
    // The gem's Stop, the set's and the rules'; the AND of all.
    bool Stop() override;
    // The gem's Exit, the rules' Exit and deletion, then the set removed; the gem's answer.
    bool Exit() override;
    // The gem's own part; from save version 18 a chunk of version 1 with the set's
    // and the rules' parts (a chunk of version 0 holds neither).
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Flag 0: the gem's own company, then the set's and the rules' hooks.
    bool CanSave(s32 arg) override;
    // Flag 0: the rules' and the set's hooks, then the companies reset.
    bool Reset(s32 arg) override;

    pesManagerTourist* GetTourism() const { return m_pTourism; }
    stoTouristSet* GetTouristSet() const { return m_pTouristSet; }

protected:
    std::unique_ptr<pesGemVisitParams> NewParams() override { return std::make_unique<pesGemBeachParams>(); }

private:
    void DeleteTourism();

    pesManagerTourist* m_pTourism = nullptr;
    stoTouristSet* m_pTouristSet = nullptr;
    // The set was made by this manager, which removes it at Exit.
    bool m_bOwnsSet = false;
};
