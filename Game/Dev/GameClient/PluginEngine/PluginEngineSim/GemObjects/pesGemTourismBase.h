#pragma once
// What the ski and beach gem managers share: a tourism gem (types 0 and 1)
// whose companies are gem companies, and the ski placement rule, made and set up
// at Init, handed to the placement tools from Ignite to Stop and taken out of
// their list before it is deleted at Exit; and the gem's visitor parameters,
// made at Init, loaded at each Ignite, their profiles freed at Stop.
#include <memory>

#include "sgmGemManager.h"

class pesGemVisitParams;
class pesPlacementCollisionHandler;

class pesGemTourismBase : public sgmGemManager
{
public:
    pesGemTourismBase(const char* managerName, const char* gemName);
    ~pesGemTourismBase() override;

    // The gem-manager Init, then the handler made and set up; the AND of both.
    bool Init() override;
    // The gem-manager Ignite, then the handler joins the placement tools' list.
    bool Ignite(const cmIgniteContext& context) override;
    // The handler leaves the list, then the gem-manager Stop.
    bool Stop() override;
    // The gem-manager Exit, then the handler's Shutdown and deletion; false when either failed.
    bool Exit() override;

    // Flag non-zero: true at once; 0: the gem manager's own company made.
    bool CanSave(s32 arg) override;
    // Flag non-zero: true at once; 0: every company shut down and deleted.
    bool Reset(s32 arg) override;
    bool IsGemType(s32 gemType) override;
    // The ski transport manager answers these (connected, and nothing written, without one):
    // the building's connection check, the line statistics ("SkiLineInfos") and an
    // entrance's lifts ("SkiLiftInfos").
    bool AcceptEntity(ceComponent* component) override;
    bool ExportToLua(lua_State* state, s32 tableIndex) override;
    bool FillLuaInfo(lua_State* state, s32 tableIndex) override;
    void GetLuaInfo(lua_State* state, s32 tableIndex, stoCoParkEntrance* entrance) override;
    sgmCompany* NewCompany() override;
    void DeleteCompany(sgmCompany* company) override;

    pesPlacementCollisionHandler* GetCollisionHandler() const { return m_pCollisionHandler; }
    bool IsCollisionHandlerAdded() const { return m_bHandlerAdded; }
    pesGemVisitParams* GetParams() const { return m_pParams.get(); }

protected:
    // The gem's parameter object, made at the first Init; none by default.
    virtual std::unique_ptr<pesGemVisitParams> NewParams();
    // The handler's Shutdown and deletion, then the parameters' Exit and release;
    // false when either failed.
    bool ReleaseHandlerAndParams();

private:
    void RemoveCollisionHandler();

    pesPlacementCollisionHandler* m_pCollisionHandler = nullptr;
    bool m_bHandlerAdded = false;
    std::unique_ptr<pesGemVisitParams> m_pParams;
};
