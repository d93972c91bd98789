#pragma once
// The table Test of the Lua tests: echoes every parameter and result kind of the
// table dispatch, and reaches the test's log and the script manager's queues.
#include <cstdint>
#include <boost/signals2/connection.hpp>
#include <memory>
#include <string>
#include <vector>

#include "ascScriptBaseAPI.h"

class netPyPeer;
class amaMainApplication;
class oxFileSystem;
class tfRecordingLog;

class ascTestAPI : public ascScriptBaseAPI
{
public:
    // The application is the running game of a "city" fixture, else null.
    explicit ascTestAPI(tfRecordingLog* log, amaMainApplication* city = nullptr);
    ~ascTestAPI() override;
    bool Register() override;

    s32 Int(s32 v) { return v; }
    u32 UInt(u32 v) { return v; }
    float Float(float v) { return v; }
    double Double(double v) { return v; }
    bool Bool(bool v) { return v; }
    const char* Text(const char* v);
    const char* NullText() { return nullptr; }
    const char16_t* Wide(const char16_t* v);
    void* Handle(void* v) { return v; }
    void* NullHandle() { return nullptr; }
    void* Forged() { return reinterpret_cast<void*>(uintptr_t(0x10)); }
    double Add(double a, double b) { return a + b; }
    LuaPlus::LuaObject Value(LuaPlus::LuaObject v) { return v; }
    void Fill(LuaPlus::LuaObject table);
    void Raise(const char* text);
    s32 Alive();

    s32 LogCount();
    const char* LogText(s32 index);
    s32 LogType(s32 index);
    void ForgetLog(s32 index);

    void Queue(const char* chunk);
    void Process();
    void Notify(s32 type, s32 param, const char* text);

    // The Python network peer on the loopback: starts it with a scenario (JSON
    // text) and gives its port; its log as a table of decoded requests.
    s32 NetPeer(const char* scenario);
    LuaPlus::LuaObject NetPeerLog();
    void Sleep(s32 ms);
    // Sets the process-wide request-id counter; the next request takes id + 1.
    void SetLastRequestID(u32 id);

    // The script manager's per-frame update (pending work, network script, achievement store).
    void Update();
    // The Steam stand-in: started (true) or shut down, its recorded calls forgotten and stores
    // accepted; the SetAchievement names so far;
    // StoreStats calls so far; stores refused while set.
    void SteamInit(bool on);
    LuaPlus::LuaObject SteamSetCalls();
    u32 SteamStoreCount();
    void SteamRefuseStore(bool refuse);
    bool StorePending();

    // The recorded surface of every table but Test, one line each, in registration order.
    LuaPlus::LuaObject Surface();
    // The lines of a golden file of tests/golden ("surface.txt", "ScriptDoc.txt").
    LuaPlus::LuaObject GoldenLines(const char* name);
    // "" when the golden file equals what the running manager gives (the surface, or
    // the help text), else where they first differ. With TF_UPDATE_GOLDEN=1 in the
    // environment the golden is written from the running manager first.
    const char* CompareGolden(const char* name);
    // Whether a file or folder exists at that system path (absolute, or relative to
    // the working directory); its modification time in seconds, -1 when missing.
    bool PathExists(const char* path);
    double PathTime(const char* path);
    // The names in a folder (system path), sorted, joined by "|"; and the newest
    // modification time of anything below it (-1 when missing).
    const char* Listing(const char* folder);
    double NewestTime(const char* folder);
    // The system path of a path type's base folder.
    const char* BaseFolder(u32 type);
    // Writes bytes (a Lua string, zeros kept) to a file below a path type's folder, making
    // the folders; true when written.
    bool WriteBytes(const char* path, u32 type, LuaPlus::LuaObject bytes);
    // A pack file below a path type's folder holding one stored entry.
    bool MakePack(const char* path, u32 type, const char* entry, LuaPlus::LuaObject bytes);
    // Serves the pack's entries to the file layer (disk first) until the test ends.
    bool MountPack(const char* path, u32 type);
    // The running city of a "city" fixture (errors without one): turns of the city clock
    // begun so far; plays frames until n more turns have begun; plays one frame of dt
    // seconds of the game-loop clock; makes an entity of a class file standing at the
    // ground point (x, y) and gives its script ID; destroys the entity of an ID.
    u32 Turns();
    void Step(u32 turns);
    void Frame(float dt);
    u32 Spawn(const char* prototype, float x, float y);
    void Destroy(u32 id);
    // Runs Stop then Ignite again on the script manager: the tables register afresh.
    void Reignite();
    // The City table's filled building-category slots; the Entity table's cached tag
    // searches (errors without those tables).
    u32 CitySlots();
    u32 TagSearches();
    // Sets the construction state (0 to 4) of the entity of an ID; errors without
    // such an entity or without a construction state component.
    void SetConstructionState(u32 id, s32 state);
    // The ID of the first listed entity of that pattern; errors when there is none.
    u32 FindEntityOfType(const char* pattern);
    // The same for the class file a prototype was made of (its normalised path).
    u32 FindEntityOfClass(const char* path);
    // Adds a stop of the metro line entity `line` to the metro station entity `station`
    // (the route manager owns the stop); errors without a station, a line or the manager.
    void ServeStation(u32 station, u32 line);
    // Moves the member entity's company agent into the company of the company entity
    // (made by the member's gem on first use); errors without either or the gem.
    void JoinCompany(u32 company, u32 member);

    // The city's budget (ascTestBudget.cpp), errors without a running city or without
    // the object named. The current turn record of an entity's budget agent takes the
    // figures of the table's keys NetBalance, Taxes, Subsidy, UpkeepPaid, SalaryPaid,
    // ResourceSold and ResourcePaid; its bankrupt flag; its inter-city range.
    void SetBalance(u32 id, LuaPlus::LuaObject figures);
    void SetBankrupt(u32 id, bool bankrupt);
    void SetLinkRange(u32 id, u32 range);
    // The IDs of the entities of the budget agents the private rankings take (the
    // section's public flag off, no city link, not bankrupt), or of those whose section
    // marks a public building.
    LuaPlus::LuaObject Firms(bool publicOnes);
    // The blueprint name of the section of an entity's budget agent (all entities of its
    // prototype share it).
    void SetBlueprintName(u32 id, const char* name);
    // The city account's loan offers become the rows { money, repayment, turns, wait };
    // a loan of an offer number taken at a start turn (false when the offer refuses);
    // the time manager's active turn.
    void SetLoanOffers(LuaPlus::LuaObject offers);
    bool TakeLoan(u32 number, u32 startTurn);
    u32 ActiveTurn();
    // A resource type of the resource manager, made when missing (the city's design
    // files have no inter-city freight or passengers); prototypes loaded afterwards may
    // name it.
    void AddResource(const char* name);
    // The active timer's turn counter, its step kept (the clock goes on from there).
    void SetTurn(u32 turn);
    // A line of the city account (a declared category and entry, "" for the unnamed one).
    void SetBudgetLine(const char* category, const char* subCategory, double value);
    // A company account of that name, listed last, with its money and cash flow; its
    // index among the company accounts of that name (from 0).
    u32 AddCompanyAccount(const char* name, double money, double cashFlow);

    // The interface side (ascTestAPIUi.cpp). The movie calls since the last look: every
    // Invoke, refused invoke, variable set and input event ("View.Invoke <movie> <function>
    // <args>", ...);
    // the kit's record is cleared. A variable seeded on the panel's movie (a number or a
    // text); a function declared on it. Errors without such a panel.
    LuaPlus::LuaObject Gfx();
    void SetGfxVar(const char* panel, const char* path, LuaPlus::LuaObject value);
    void GfxFunction(const char* panel, const char* name);
    // A display switch by its script name ("DoUIUpdate"); errors for another name or
    // without the published switches.
    void SetRenderFlag(const char* name, bool on);
    // A global setting given its text, as the command line gives it ("Errors/LUA/AllowClipboardLua", "1").
    void Setting(const char* path, const char* value);
    // The clipboard's text (nil: none) and how often it was opened since it was set.
    void SetClipboard(LuaPlus::LuaObject text);
    s32 ClipboardOpens();
    // A key down (or up) queued on the input manager, as the window procedure queues it.
    void Key(u32 virtualKey, bool down);
    // The route display: whether a route is active, its line id (-1 without one), the blink
    // count and period, and the display type.
    LuaPlus::LuaObject Routes();
    // The address a light userdata holds, as a number.
    double Address(void* handle) { return (double)(uintptr_t)handle; }

    // Entity-table probes (ascTestEntAPI.cpp), for a "city" fixture: a new citizen living
    // in the home of an ID with that job state and job satisfaction (its ID); the player
    // manager's condition lookups the one-entry cache did not answer; the entities the
    // current cursor holds selected (IDs; errors without a cursor); recording of every
    // view message from now on, and the record as "type:ID" texts (ID 0 for other data).
    u32 AddResident(u32 home, s32 jobState, float jobSatisfaction);
    // Marks the entity as the message of a destroyed building marks it, and leaves it in the city.
    void MarkDestroyed(u32 entity);
    u32 ConditionMisses();
    // The Entity table's condition-group cache: the groups made so far.
    u32 ConditionGroups();
    LuaPlus::LuaObject CursorSelection();
    // Makes the cursor of that type name ("PLAY", "BUILDINGEDITOR") the current one.
    void UseCursor(const char* name);
    // Makes the tourist set of that name (made when missing) the tourist manager's current one.
    void UseTouristSet(const char* name);
    void ListenView();
    LuaPlus::LuaObject ViewLog();

    // The sound library stand-in's manual clock, its advance and its meter peak (0 left,
    // 1 right); the stream channels' volumes and entry counts, the master stream volume
    // and the 2D sounds of the running game (errors without a sound manager).
    void MilesManualClock(bool manual);
    void MilesAdvance(u32 ms);
    float MilesPeak(s32 channel);
    s32 ChannelVolume(s32 channel);
    u32 ChannelCount(s32 channel);
    u32 StreamVolume();
    void SetStreamVolume(u32 volume);
    u32 Sound2DCount();
    u32 Sound2DVolume();
    // The whole text of the file at that path (errors when it cannot be read).
    const char* FileText(const char* path);
    // City count and citizen probes (ascTestCounts.cpp), for a "city" fixture: a new
    // homeless citizen of that culture index with that global satisfaction (its ID),
    // and the citizen manager's reputation record of a richness id.
    u32 AddCitizen(u32 culture, float satisfaction);
    void SetReputation(s32 richness, float value, u32 count);
    // Sets one category of the satisfaction component of the entity of an ID.
    void SetSatisfactionCategory(u32 id, const char* name, float value);
    // Sets the figures of the resource type of that name from a table's keys Produced,
    // Used, Demand, Base (MarketBaseQty), MinPrice, MaxPrice; a missing key keeps its figure.
    void SetResourceFigures(const char* name, LuaPlus::LuaObject figures);
    // The city manager's prices satisfaction of a richness id, read and set.
    float CityPricesSat(u32 richness);
    void SetCityPricesSat(u32 richness, float value);
    // Building record probes (ascTestEconomy.cpp). The firm types of those names (made
    // in the budget manager's table when missing) become the entity's section's types,
    // or with zone true list the entity's prototype as one of their zone prototypes.
    void SetFirmTypes(u32 id, LuaPlus::LuaObject names, bool zone);
    // The section's city-link kind; a negative value leaves it unset.
    void SetCityLink(u32 id, s32 value);
    // The active timer's turn and step.
    void SetClock(u32 turn, u32 step);
    // The money value and problem flag of the entity's produced or required flow of that
    // index (from 1); the number of flows in that list.
    u32 SetFlow(u32 id, bool produced, u32 index, double value, bool problem);
    // A deal of that quantity between the buyer's required flow and the seller's produced
    // flow of the resource, each naming the other agent as contact.
    void AddDeal(u32 buyer, u32 seller, const char* resource, u32 quantity);
    // The type of the first name accepts the second as one of its related types.
    void RelateResource(const char* name, const char* related);
    // Level data probes (ascTestLevel.cpp): the player manager's current and level
    // (pending) locale choice tag names ("" when unset), both tags cleared, and the layer
    // manager's planet-resource names with "inUse", whether the list restricts.
    LuaPlus::LuaObject LocaleTags();
    void ClearLocaleTags();
    LuaPlus::LuaObject PlanetResources();
    // Statistics probes (ascTestStats.cpp): a new citizen of that culture taken on by the
    // workplace (its ID), the commute report over {travel time, steps} pairs, the city
    // history's citizen records emptied, and one record's service satisfaction.
    u32 Hire(u32 workplace, u32 culture);
    LuaPlus::LuaObject JobsReport(LuaPlus::LuaObject commutes);
    void ClearCityHistory();
    void SetServiceSatisfaction(u32 richness, const char* service, float value);
    // The value of a name in the citizen manager's demand table of a richness id.
    void SetExigence(s32 richness, const char* name, u32 value);
    // The citizen of an ID moved into the home of an ID (0: made homeless); the citizen
    // fired and every jobless citizen of its richness given a token virtual job; a leg
    // found by the path finder from one end of the city's first road to its farthest end
    // added to the citizen's paths (its node count); the lanes of the first road of the
    // citizen's commute made one-way against it (blocked) or given back their directions.
    void House(u32 citizen, u32 home);
    void GiveTokenVirtualJob(u32 citizen);
    u32 Commute(u32 citizen);
    void BlockCommute(u32 citizen, bool blocked);
    // Tourism and city-state probes (ascTestTourism.cpp): the scheduler's clock set to a
    // hand clock at that many milliseconds, one input event now, the game command
    // manager's replay started or ended, and a hotel's power and waste coverages.
    void SetHandClock(double ms);
    void TouchInput();
    void SetReplaying(bool replaying);
    void SetHotelCoverage(u32 id, float electricity, float waste);
    // The tourist of an ID checked into the hotel.
    void Lodge(u32 hotel, u32 tourist);
    // The company agent of the entity of an ID made a member of its gem's flagged company
    // (made flagged when the gem has none).
    void JoinFlaggedCompany(u32 member);
    // Highlight probes (ascTestHighlights.cpp): the placement highlight of the entity's
    // building display (on, r, g, b, a) and the highlight the City tables build from four
    // numbers (with its kind and opacity byte).
    LuaPlus::LuaObject HighlightOf(u32 id);
    LuaPlus::LuaObject MakeHighlight(s32 red, s32 green, s32 blue, s32 alpha);

private:
    void RegisterUi();
    void RegisterSoundProbes();
    std::string m_sFileText;

    void RegisterEntityProbes();
    void RegisterCountProbes();
    void RegisterEconomyProbes();
    void RegisterLevelProbes();
    void RegisterStatsProbes();
    void RegisterTourismProbes();
    void RegisterHighlightProbes();
    boost::signals2::scoped_connection m_ViewConnection;
    std::vector<std::string> m_vViewLog;
    std::unique_ptr<netPyPeer> m_pPeer;
    std::unique_ptr<oxFileSystem> m_pPacks;
    tfRecordingLog* m_pLog;
    amaMainApplication* m_pCity;
    std::string m_sText;
    std::u16string m_sWide;
    std::string m_sResult;
};
