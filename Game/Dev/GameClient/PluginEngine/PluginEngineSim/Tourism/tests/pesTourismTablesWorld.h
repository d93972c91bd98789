/*
 * Builds a small simulated world for the table tests and reads the results back as text. SetUp
 * registers prototype sections, component pools and patterns; the New... helpers then set up a
 * prototype and turn it into an enabled entity through NewEntity. Hotels and activities get a
 * prototype per call, tourists and barracks share one each. Results are read by property path with
 * pesTablesText, or with Export followed by Lua, which meet in the global T of the state L.
 * m_pEntityManager decides who owns an entity at the moment it is made, so entities made before it
 * is set stay with the frame.
 */
#pragma once
// The frame of the tourism statistics table tests: an entity world with hotels,
// activities, tourists and worker barracks, optional job providers, small
// companies and positions, reads of the tables by property path, and a Lua state.
// Its entities are its own, or an entity manager's when one is given.
#include <gtest/gtest.h>
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/sbSimTestFixture.h"
#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "mpVariable.h"
#include "sbCoEntityPosition.h"
#include "stoCoGemCompany.h"
#include "stoCoGemTourismJobProvider.h"
#include "stoCoTourist.h"
#include "stoCoTouristActivity.h"
#include "stoCoTouristHotel.h"
#include "stoCoWorkerBarrack.h"
#include "stoPsWorkerBarrack.h"
#include "stoPsTouristActivity.h"
#include "stoPsTouristHotel.h"

// A small company whose two periods the test sets.
class pesTablesCompany : public stoCoGemCompany
{
public:
    // The pool name is the one SetUp registers for this class; a test passes the same string in
    // its optional list to get an entity with a company.
    pesTablesCompany() { BindPool("STOCOGEMTOURISMSMALLCOMPANY"); }
    // The updates are empty so that no call through the base class changes the two records a test
    // has filled in.
    void AddChildCashFlow(ceEntity*) override {}
    void UpdateCashFlow() override {}
    void ResetCashFlow() override {}
    void OnNewDay(bool) override {}
    bool GetCashFlowRecord(stoECashFlowPeriod period, stoGemCashFlowRecord& out) const override
    {
        // Any period other than the current month reads m_oPrevious, and the call succeeds even
        // when the test has set neither record.
        out = period == stoECashFlowPeriod_CURRENT_MONTH ? m_oCurrent : m_oPrevious;
        return true;
    }
    stoGemCashFlowRecord m_oCurrent;
    stoGemCashFlowRecord m_oPrevious;
};

// The text at a path of a table (or any object with GetProperty), "<no node>"
// or "<no value>" when the path leads to nothing.
template <class Object>
std::string pesTablesText(Object& object, const char* path)
{
    // The node is looked up by path first, then bound to this object to reach its variable. A path
    // that finds a node without a readable variable gives "<no value>", not "<no node>".
    mpProperty* node = object.GetProperty(path);
    if (!node)
        return "<no node>";
    mpBaseVariable* variable = node->GetVariable(&object);
    oxString text;
    if (!variable || !variable->ToString(text))
        return "<no value>";
    return text.c_str();
}

// Writes a read-only field of a component as its own rules would.
template <class T, class Object>
void pesTablesForce(Object& object, const char* path, T value)
{
    mpProperty* node = object.GetProperty(path);
    ASSERT_NE(nullptr, node) << path;
    // T must be the exact type of the field, as the cast does not convert: passing 5 for a u32
    // field deduces int and fails here, 5u passes. A failed ASSERT leaves only this function, so
    // the test body goes on with the field unchanged.
    auto* variable = dynamic_cast<mpVariable<T>*>(node->GetVariable(&object));
    ASSERT_NE(nullptr, variable) << path;
    *const_cast<T*>(variable->GetValuePtr()) = value;
}

class pesTourismTablesWorld : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        m_pWorld = std::make_unique<ceTestWorld>();
        m_pHotelSections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristHotel>>();
        ceTestWorld::InitSections(*m_pHotelSections, "TOURISTHOTEL", "TouristHotel", stoPsTouristHotel::E_SECTION_TYPE);
        m_pActivitySections = std::make_unique<ceTypedPrototypeSectionPool<stoPsTouristActivity>>();
        ceTestWorld::InitSections(*m_pActivitySections, "TOURISTACTIVITY", "TouristActivity",
                                  stoPsTouristActivity::E_SECTION_TYPE);
        // Patterns below name their components by these same strings, so the pools are registered
        // first.
        m_pWorld->AddPool<sbCoEntityPosition>("SBCOENTITYPOSITION", sbCoEntityPosition::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoTourist>("STOCOTOURIST", stoCoTourist::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoTouristHotel>("STOCOTOURISTHOTEL", stoCoTouristHotel::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoTouristActivity>("STOCOTOURISTACTIVITY", stoCoTouristActivity::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoWorkerBarrack>("STOCOWORKERBARRACK", stoCoWorkerBarrack::E_COMPONENT_TYPE);
        m_pWorld->AddPool<stoCoGemTourismJobProvider>("STOCOGEMTOURISMJOBPROVIDER",
                                                      stoCoGemTourismJobProvider::E_COMPONENT_TYPE);
        // The test class is registered under the component type of its base, so code that looks
        // for a stoCoGemCompany finds it and CompanyOf can cast back.
        m_pWorld->AddPool<pesTablesCompany>("STOCOGEMTOURISMSMALLCOMPANY", stoCoGemCompany::E_COMPONENT_TYPE);
        // Components a hotel or activity may have but gets only when its prototype names them, so
        // a test can cover an entity both with and without a position, job provider or company.
        const std::vector<std::string> optional = {"SBCOENTITYPOSITION", "STOCOGEMTOURISMJOBPROVIDER",
                                                   "STOCOGEMTOURISMSMALLCOMPANY"};
        m_pHotelPattern = m_pWorld->AddPattern("HOTEL", {"STOCOTOURISTHOTEL"}, optional);
        m_pActivityPattern = m_pWorld->AddPattern("ACTIVITY", {"STOCOTOURISTACTIVITY"}, optional);
        // Tourists and barracks carry no section of their own, so one prototype serves them all;
        // their differences are written into the component afterwards.
        m_pTouristPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("TOURIST", {"STOCOTOURIST"}));
        m_pBarrackPrototype = m_pWorld->AddPrototype(m_pWorld->AddPattern("BARRACK", {"STOCOWORKERBARRACK"}));
        L = luaL_newstate();
        luaL_openlibs(L);
    }
    // Takes things down against the order of SetUp: the entities go before the section pools and
    // the world that their prototypes came from, and the base fixture goes last. Entities made
    // through m_pEntityManager are not in m_vEntities and are not destroyed here.
    void TearDown() override
    {
        lua_close(L);
        ceTestWorld::DestroyEntities(m_vEntities);
        m_pActivitySections->Exit();
        m_pActivitySections.reset();
        m_pHotelSections->Exit();
        m_pHotelSections.reset();
        m_pWorld.reset();
        sbSimTest::TearDown();
    }

    ceEntity* NewEntity(ceEntityPrototype* prototype)
    {
        if (m_pEntityManager)
        {
            ceEntity* entity = m_pEntityManager->CreateEntity(prototype, true);
            EXPECT_NE(nullptr, entity);
            if (entity)
                entity->Enable();
            return entity;
        }
        // The vector holds pointers, not entities, so the address returned here stays valid when
        // later calls make the vector grow.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        entity->Enable();
        return entity;
    }
    template <class Component>
    static Component* Of(const ceEntity* entity)
    {
        // The cast is unchecked: it relies on the pool registered for E_COMPONENT_TYPE holding
        // objects of class Component.
        return static_cast<Component*>(entity->GetComponent(Component::E_COMPONENT_TYPE));
    }
    // Goes from one component to another of the same entity, for example from a hotel to its
    // position.
    template <class Component>
    static Component* Of(const ceComponent* component)
    {
        return Of<Component>(component->GetEntity());
    }

    // A hotel at full coverage, optional components named.
    stoCoTouristHotel* NewHotel(u32 richness, const std::vector<std::string>& optional = {}, u32 beds = 10)
    {
        // Each hotel needs its own prototype because richness and bed count live in the
        // prototype's section, not in the entity.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pHotelPattern, optional);
        auto* section = new stoPsTouristHotel();
        section->m_uRichness = richness;
        section->m_uMaxTourist = beds;
        // The section must be on the prototype before NewEntity, which initializes and enables the
        // entity from it.
        prototype->AddSection(section);
        auto* hotel = Of<stoCoTouristHotel>(NewEntity(prototype));
        // The bed count is given twice, as the section's maximum and as the component's own, so
        // both agree from the start.
        hotel->SetNbMaxTouristBeds(beds);
        hotel->SetElecCoverage(100.0f);
        hotel->SetWasteCoverage(100.0f);
        return hotel;
    }
    // An activity of one slot with attractiveness values (the fifth is its richness).
    stoCoTouristActivity* NewActivity(const std::vector<u32>& attractiveness,
                                      const std::vector<std::string>& optional = {})
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(m_pActivityPattern, optional);
        auto* section = new stoPsTouristActivity();
        // Slot, capacity and price are the same for every activity made here; tests vary only the
        // attractiveness values and the optional components.
        stTimeSlot slot;
        slot.m_uStartTime = 8;
        slot.m_uEndTime = 12;
        section->m_vTimeSlots.push_back(slot);
        section->m_uCustomerCapacity = 20;
        section->m_fCustomerPrice = 12.5f;
        section->m_vAttractiveness.assign(attractiveness.begin(), attractiveness.end());
        prototype->AddSection(section);
        return Of<stoCoTouristActivity>(NewEntity(prototype));
    }
    // The values go straight into the profile and the stay record, with no arrival or spending
    // simulated, so a test can choose any mix of money and satisfaction.
    stoCoTourist* NewTourist(u32 richness, u32 days = 0, f64 initial = 0.0, f64 current = 0.0, f32 stay = 0.0f)
    {
        auto* tourist = Of<stoCoTourist>(NewEntity(m_pTouristPrototype));
        tourist->GetProfile().m_uRichnessId = richness;
        stoStay& record = tourist->GetStay();
        record.m_uStayDayDuration = days;
        record.m_dInitialMoney = initial;
        record.m_dCurrentMoney = current;
        record.m_Satisfaction.m_fStay = stay;
        return tourist;
    }
    // A barrack with places (type, capacity, housed).
    stoCoWorkerBarrack* NewBarrack(const std::vector<std::array<u32, 3>>& places)
    {
        auto* barrack = Of<stoCoWorkerBarrack>(NewEntity(m_pBarrackPrototype));
        // Works in two passes, since a stoBarrackTypeProto takes only type and capacity and the
        // housed count needs the record that SetWorkerTypes sets up. For {{2, 10, 4}} the first
        // pass gives type 2 ten places, the second marks four of them as taken.
        oxVector<stoBarrackTypeProto> types;
        for (const auto& place : places)
            types.push_back(stoBarrackTypeProto(place[0], place[1]));
        barrack->SetWorkerTypes(types);
        // The records stay unlinked: the housed counts are set as a load would leave them.
        for (const auto& place : places)
            barrack->FindWorkerType(place[0])->m_uCurrentWorkers = place[2];
        return barrack;
    }
    static pesTablesCompany* CompanyOf(const ceComponent* component)
    {
        // Holds because SetUp fills the pool of this component type with pesTablesCompany objects;
        // the entity must have been made with the company in its optional list.
        return static_cast<pesTablesCompany*>(component->GetEntity()->GetComponent(stoCoGemCompany::E_COMPONENT_TYPE));
    }

    // Runs chunk with the table T (fresh) on the stack as argument "T"; the text of its result.
    std::string Lua(const char* chunk)
    {
        if (luaL_loadstring(L, chunk) != 0)
        {
            // The text is copied before the pop, because Lua may collect the string once it is off
            // the stack. The "load: " and "run: " prefixes let a failed chunk show up in a plain
            // text comparison.
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "load: " + error;
        }
        // Exactly one result is asked for, so a chunk without a return statement yields nil and
        // reads as "nil".
        if (lua_pcall(L, 0, 1, 0) != 0)
        {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return "run: " + error;
        }
        const char* text = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        // lua_tostring turns numbers into text but gives null for booleans and tables; booleans
        // are spelled out here and anything else becomes "?".
        std::string result = text ? text : (lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false") : "?");
        lua_pop(L, 1);
        return result;
    }
    // Exports the table into the fresh global table "T".
    template <class Table>
    bool Export(Table& table)
    {
        lua_newtable(L);
        // setglobal pops the value it stores, so a second reference is pushed for it; the first
        // stays on top for ExportToLua at -1 and is popped at the end. A new table each time means
        // no key of an earlier export survives in T.
        lua_pushvalue(L, -1);
        lua_setglobal(L, "T");
        const bool result = table.ExportToLua(L, -1);
        lua_pop(L, 1);
        return result;
    }

    std::unique_ptr<ceTestWorld> m_pWorld;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristHotel>> m_pHotelSections;
    std::unique_ptr<ceTypedPrototypeSectionPool<stoPsTouristActivity>> m_pActivitySections;
    ceEntityPattern* m_pHotelPattern = nullptr;
    ceEntityPattern* m_pActivityPattern = nullptr;
    ceEntityPrototype* m_pTouristPrototype = nullptr;
    ceEntityPrototype* m_pBarrackPrototype = nullptr;
    // Owns the entities made while m_pEntityManager is null.
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    // When set, new entities are made and listed by it (and freed with it), not by the frame.
    ceEntityManager* m_pEntityManager = nullptr;
    lua_State* L = nullptr;
};
