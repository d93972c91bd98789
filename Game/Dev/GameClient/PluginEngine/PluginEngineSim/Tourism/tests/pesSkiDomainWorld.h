/*
 * Provides a ready manager, buildings to feed it and a round trip through its save chunk. SetUp
 * replaces the Lua table, binds the manager to it and activates its timer by notification 32. Site
 * turns a design text into a building component, which Listed and Unlisted then report to the
 * manager as notifications 37 and 38. SaveDomain and LoadDomain need matching object numbers,
 * because references are saved as numbers and resolved after reading. TearDown releases the
 * manager first, then the components, then the prototypes they were created from.
 */
#pragma once
// The ski domain manager tests' frame: the gem tourist frame, a manager of the
// domain "GemSki" whose timer is active, and a Lua "GemSki" table whose
// functions log each call into GemSki.Calls.
#include <string>
#include <vector>

#include "cbSave.h"
#include "cePrototypeSection.h"
#include "pesCoGemTourismBuilding.h"
#include "pesGemTouristWorld.h"
#include "pesNewManagerTourist.h"
#include "pesPsGemTourismBuilding.h"

// Designs by the flags of their first upgrade.
inline std::string pesSkiDomainDesign(const char* flags, u32 capacity = 0)
{
    return std::string("<Upgrades><Upgrade1><Base><Category>C</Category>") + flags +
           "</Base><Activity><TouristCapacityPerStep>" + std::to_string(capacity) +
           "</TouristCapacityPerStep></Activity></Upgrade1></Upgrades>";
}

class pesSkiDomainTest : public pesGemTouristTest
{
protected:
    void SetUp() override
    {
        pesGemTouristTest::SetUp();
        // The right-hand side is evaluated before GemSki is replaced, so the existing ActionTable
        // carries over into the new table. GemSki must therefore already be a table here. Fails
        // indexes a nil value and so raises a Lua error when called.
        ASSERT_EQ(0, luaL_dostring(
                         m_pLua,
                         "GemSki = {Calls = {}, Configuration = {}, Events = {}, ActionTable = GemSki.ActionTable}\n"
                         "function GemSki.Log(name) GemSki.Calls[#GemSki.Calls + 1] = name end\n"
                         "function GemSki.OnAdd() GemSki.Log('OnAdd') end\n"
                         "function GemSki.OnRemove() GemSki.Log('OnRemove') end\n"
                         "function GemSki.Fails() local none = nil; return none.field end"))
            << lua_tostring(m_pLua, -1);
        m_pManager = std::make_unique<pesNewManagerTourist>();
        m_pManager->SetDomain("GemSki");
        lua_getglobal(m_pLua, "GemSki");
        // Passes an absolute stack index, which stays right even when more values are pushed; -1
        // would then mean another value.
        m_pManager->SetDomain(m_pLua, lua_gettop(m_pLua));
        lua_pop(m_pLua, 1);
        Activate("GemSki");
    }
    void TearDown() override
    {
        m_pManager.reset();
        // Destroys index 0 until none is left, so a shrinking list skips no component.
        while (m_pBuildingComponents->GetComponentCount() > 0)
            m_pBuildingComponents->DestroyComponent(m_pBuildingComponents->GetComponent(0));
        m_vSites.clear();
        pesGemTouristTest::TearDown();
    }
    // The timer's name travels as the notification's untyped data, which is why its const is cast
    // away.
    void Activate(const char* timer) { m_pManager->OnNotify(32, 0, const_cast<char*>(timer)); }
    // A building of that design, its prototype's type name being name.
    pesCoGemTourismBuilding* Site(const std::string& design, const char* name = "Chalet")
    {
        auto prototype = std::make_unique<ceEntityPrototype>();
        auto* view = new pesTestViewSection();
        // The view's key is the name with a leading "#", so the default becomes "#Chalet".
        view->m_NameKey = (std::string("#") + name).c_str();
        prototype->AddSection(view);
        auto section = SectionFrom<pesPsGemTourismBuilding>(*m_pBuildings,
                                                            "<GemTourismBuilding>" + design + "</GemTourismBuilding>");
        // release gives up the section here, leaving the prototype to hold it.
        prototype->AddSection(section.release());
        auto* building =
            static_cast<pesCoGemTourismBuilding*>(m_pBuildingComponents->CreateComponent(nullptr, prototype.get()));
        // Keeps the prototype alive as long as its building; moving the pointer does not change
        // the prototype's address.
        m_vSites.push_back(std::move(prototype));
        return building;
    }
    void Listed(ceComponent* component) { m_pManager->OnNotify(37, 0, component); }
    void Unlisted(ceComponent* component) { m_pManager->OnNotify(38, 0, component); }
    // The names GemSki.Calls holds, in order.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        lua_getglobal(m_pLua, "GemSki");
        lua_getfield(m_pLua, -1, "Calls");
        // Lua arrays start at 1, and the first value that is not a string, nil after the last
        // entry, ends the loop.
        for (s32 i = 1;; ++i)
        {
            lua_rawgeti(m_pLua, -1, i);
            if (!lua_isstring(m_pLua, -1))
            {
                lua_pop(m_pLua, 1);
                break;
            }
            calls.push_back(lua_tostring(m_pLua, -1));
            lua_pop(m_pLua, 1);
        }
        // Drops the Calls and GemSki tables, leaving the stack as it was found.
        lua_pop(m_pLua, 2);
        return calls;
    }
    // The manager's chunk written through a save that numbers the objects 1, 2, ...
    std::vector<u8> SaveDomain(pesNewManagerTourist& manager, const std::vector<std::pair<const void*, u32>>& objects)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        // The flag is false for writing and true for reading; the numbers must match those given
        // to LoadDomain.
        Number(save, objects, false);
        save.SetStream(out);
        EXPECT_TRUE(manager.SceneSerialize(*out, save));
        return BytesOf(*out);
    }
    // Read to the end, references resolved and taken; false when refused or short.
    bool LoadDomain(const std::vector<u8>& bytes, pesNewManagerTourist& manager,
                    const std::vector<std::pair<const void*, u32>>& objects)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave load(E_SAVE_VERSION, 0);
        Number(load, objects, true);
        load.SetStream(in);
        const bool ok = manager.SceneSerialize(*in, load);
        // Pointers have to be resolved before notification 14, at which the manager takes them
        // over.
        load.ResolvePointers(true);
        manager.OnNotify(14, 0, nullptr);
        // A chunk that was accepted but left bytes unread also counts as a failure.
        return ok && in->Tell() == in->GetSize();
    }

    std::unique_ptr<pesNewManagerTourist> m_pManager;
    std::vector<std::unique_ptr<ceEntityPrototype>> m_vSites;
};
