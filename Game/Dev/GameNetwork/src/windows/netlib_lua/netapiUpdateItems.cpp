// The five update-item records in Lua: their fields, and SerializeToBuffer
// (into a string object) and DeserializeFromBuffer (from a Lua string, every
// byte kept) as methods.
#include <string>

#include "netapiParts.h"
#include "netapiRecord.h"
#include "upcBatchItems.h"

namespace
{
// Argument 1 is the output: the item writes into the string object that Lua passed, and Lua gets
// no return value. That string is dereferenced without a null test, so it must be a real object by
// the time this runs; the signature marks it "O", while the item that may be nil is marked "o".
template <class T>
int ItemSerialize(lua_State*, const netapiFunction&, netapiArgs& args, char*)
{
    // Nothing to write from a nil item.
    if (args.m_pObj[0])
        static_cast<const T*>(args.m_pObj[0])->SerializeToBuffer(*static_cast<std::string*>(args.m_pObj[1]));
    return 0;
}

// The reverse of ItemSerialize, but the input is a Lua string and not a string object, hence the
// "os" signature. The item is changed in place, and a nil item leaves everything untouched.
template <class T>
int ItemDeserialize(lua_State*, const netapiFunction&, netapiArgs& args, char*)
{
    // The length is passed explicitly because binary data may hold zero bytes; building the string
    // from the pointer alone would cut it at the first one. The temporary lives until the call
    // returns.
    if (args.m_pObj[0])
        static_cast<T*>(args.m_pObj[0])->DeserializeFromBuffer(std::string(args.m_pStr[1], args.m_uLen[1]));
    return 0;
}

// Must be expanded before the other macros of the same class, since they refer to s_T_ and s_N_ by
// name. The class record is only declared here, because the type needs its address while the class
// needs the type, the methods and the attributes. The maker in s_M_ is how the shared
// netapiRecordNew learns which class to create. The last array has no semicolon, so the use of the
// macro supplies it.
#define NETAPI_ITEM_TYPE(T)                                                                                         \
    extern const netapiClass s_C_##T;                                                                               \
    const netapiType s_T_##T = {"_p_" #T, #T " *", nullptr, &s_C_##T, &netapiDestroy<T>};                           \
    const netapiRecordMaker s_M_##T = {&netapiNew<T>};                                                              \
    const netapiFunction s_N_##T = {"new_" #T, "", {&s_T_##T}, &netapiRecordNew, &s_M_##T};                         \
    const netapiFunction s_D_##T = {"delete_" #T, "o", {&s_T_##T}, &netapiObjectDelete, nullptr};                   \
    const netapiFunction s_Ser_##T = {                                                                              \
        #T "_SerializeToBuffer", "oO", {&s_T_##T, &g_netapiType_std__string}, &ItemSerialize<T>, nullptr};          \
    const netapiFunction s_Des_##T = {#T "_DeserializeFromBuffer", "os", {&s_T_##T}, &ItemDeserialize<T>, nullptr}; \
    const netapiMember s_Methods_##T[] = {{"SerializeToBuffer", {&s_Ser_##T, nullptr}},                             \
                                          {"DeserializeFromBuffer", {&s_Des_##T, nullptr}},                         \
                                          {nullptr, {nullptr, nullptr}}}

// A member's descriptor, getter and setter; letter: the setter's value test.
#define NETAPI_ITEM_FIELD(T, F, KIND, LETTER)                                                                   \
    const netapiField s_F_##T##_##F = {+[](void* r) -> void* { return &static_cast<T*>(r)->F; }, KIND, nullptr, \
                                       nullptr};                                                                \
    const netapiFunction s_G_##T##_##F = {#T "_" #F "_get", "o", {&s_T_##T}, &netapiFieldGet, &s_F_##T##_##F};  \
    const netapiFunction s_S_##T##_##F = {#T "_" #F "_set", "o" LETTER, {&s_T_##T}, &netapiFieldSet, &s_F_##T##_##F}

// The Lua attribute name is the C++ member name as spelled, so renaming a member also renames what
// scripts see. Getter comes before setter; both pointers have the same type, so the compiler would
// accept them swapped.
#define NETAPI_ITEM_ATTR(T, F)             \
    {                                      \
#F, &s_G_##T##_##F, &s_S_##T##_##F \
    }
// Setter first, the opposite of the attribute row. Each function has a row of its own here, so the
// order decides only the position in the table.
#define NETAPI_ITEM_FIELD_COMMANDS(T, F) \
    {&s_S_##T##_##F, nullptr}, { &s_G_##T##_##F, nullptr }
// Both buffer methods sit directly behind constructor and destructor, so in s_ItemCommands they
// come ahead of the field rows of their class.
#define NETAPI_ITEM_COMMANDS(T) \
    {&s_N_##T, nullptr}, {&s_D_##T, nullptr}, {&s_Ser_##T, nullptr}, { &s_Des_##T, nullptr }
// Expanded last for a class, once s_Methods_ and s_A_ exist. An item has a single constructor
// form, so the function slot is filled and the overload slot stays null.
#define NETAPI_ITEM_CLASS(T) \
    const netapiClass s_C_##T = {#T, &s_T_##T, {&s_N_##T, nullptr}, s_Methods_##T, s_A_##T, nullptr}

// Every class below follows the same steps: type, fields, attribute table, class record. A new
// field needs its NETAPI_ITEM_FIELD, a row in the attribute table and a row pair in
// s_ItemCommands; leaving out one of the last two still compiles, but that table then lacks the
// field.
NETAPI_ITEM_TYPE(upcItemPlayerConnection);
// Expands to upcItemPlayerConnection_m_strPlayerName_get with signature "o" and the matching _set
// with "os", the letter being joined on as a string literal. The lambda captures nothing, so the
// leading plus can turn it into the plain function pointer the descriptor stores.
NETAPI_ITEM_FIELD(upcItemPlayerConnection, m_strPlayerName, E_NETAPI_FIELD_STRING, "s");
// The name has to be s_A_ followed by the class name, because NETAPI_ITEM_CLASS builds it that
// way. The row of nulls ends the list.
const netapiAttribute s_A_upcItemPlayerConnection[] = {NETAPI_ITEM_ATTR(upcItemPlayerConnection, m_strPlayerName),
                                                       {nullptr, nullptr, nullptr}};
NETAPI_ITEM_CLASS(upcItemPlayerConnection);

NETAPI_ITEM_TYPE(upcItemCityCreate);
// The kind is all the shared getter and setter learn about the member's type, since the lambda
// returns a void pointer. It has to match the declaration in the item class; the compiler cannot
// check it.
NETAPI_ITEM_FIELD(upcItemCityCreate, m_uCityId, E_NETAPI_FIELD_U32, "n");
NETAPI_ITEM_FIELD(upcItemCityCreate, m_uSlotId, E_NETAPI_FIELD_U32, "n");
// Strings pair the string kind with the letter "s". Kind and letter are given separately and have
// to be changed together.
NETAPI_ITEM_FIELD(upcItemCityCreate, m_strPlayerName, E_NETAPI_FIELD_STRING, "s");
NETAPI_ITEM_FIELD(upcItemCityCreate, m_strCityName, E_NETAPI_FIELD_STRING, "s");
NETAPI_ITEM_FIELD(upcItemCityCreate, m_strLevel, E_NETAPI_FIELD_STRING, "s");
const netapiAttribute s_A_upcItemCityCreate[] = {
    NETAPI_ITEM_ATTR(upcItemCityCreate, m_uCityId),       NETAPI_ITEM_ATTR(upcItemCityCreate, m_uSlotId),
    NETAPI_ITEM_ATTR(upcItemCityCreate, m_strPlayerName), NETAPI_ITEM_ATTR(upcItemCityCreate, m_strCityName),
    NETAPI_ITEM_ATTR(upcItemCityCreate, m_strLevel),      {nullptr, nullptr, nullptr}};
NETAPI_ITEM_CLASS(upcItemCityCreate);

NETAPI_ITEM_TYPE(upcItemCityDelete);
NETAPI_ITEM_FIELD(upcItemCityDelete, m_uCityId, E_NETAPI_FIELD_U32, "n");
const netapiAttribute s_A_upcItemCityDelete[] = {NETAPI_ITEM_ATTR(upcItemCityDelete, m_uCityId),
                                                 {nullptr, nullptr, nullptr}};
NETAPI_ITEM_CLASS(upcItemCityDelete);

NETAPI_ITEM_TYPE(upcItemTradingContract);
NETAPI_ITEM_FIELD(upcItemTradingContract, m_uSrcCityId, E_NETAPI_FIELD_U32, "n");
NETAPI_ITEM_FIELD(upcItemTradingContract, m_uDstCityId, E_NETAPI_FIELD_U32, "n");
// A 16-bit member, holding 0 to 65535. Naming the 32-bit kind here would describe four bytes where
// the member has two.
NETAPI_ITEM_FIELD(upcItemTradingContract, m_uVolume, E_NETAPI_FIELD_U16, "n");
// A single byte, 0 to 255, though Lua passes it as an ordinary number like the wider fields.
NETAPI_ITEM_FIELD(upcItemTradingContract, m_uMode, E_NETAPI_FIELD_U8, "n");
const netapiAttribute s_A_upcItemTradingContract[] = {NETAPI_ITEM_ATTR(upcItemTradingContract, m_uSrcCityId),
                                                      NETAPI_ITEM_ATTR(upcItemTradingContract, m_uDstCityId),
                                                      NETAPI_ITEM_ATTR(upcItemTradingContract, m_uVolume),
                                                      NETAPI_ITEM_ATTR(upcItemTradingContract, m_uMode),
                                                      {nullptr, nullptr, nullptr}};
NETAPI_ITEM_CLASS(upcItemTradingContract);

NETAPI_ITEM_TYPE(upcItemCityPopulation);
NETAPI_ITEM_FIELD(upcItemCityPopulation, m_uCityId, E_NETAPI_FIELD_U32, "n");
NETAPI_ITEM_FIELD(upcItemCityPopulation, m_uCityPopulation, E_NETAPI_FIELD_U32, "n");
const netapiAttribute s_A_upcItemCityPopulation[] = {NETAPI_ITEM_ATTR(upcItemCityPopulation, m_uCityId),
                                                     NETAPI_ITEM_ATTR(upcItemCityPopulation, m_uCityPopulation),
                                                     {nullptr, nullptr, nullptr}};
NETAPI_ITEM_CLASS(upcItemCityPopulation);

// In the module's order: constructor, destructor, each member's set and get, the two methods.
const netapiCommand s_ItemCommands[] = {
    NETAPI_ITEM_COMMANDS(upcItemPlayerConnection),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemPlayerConnection, m_strPlayerName),
    NETAPI_ITEM_COMMANDS(upcItemCityCreate),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemCityCreate, m_uCityId),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemCityCreate, m_uSlotId),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemCityCreate, m_strPlayerName),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemCityCreate, m_strCityName),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemCityCreate, m_strLevel),
    NETAPI_ITEM_COMMANDS(upcItemCityDelete),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemCityDelete, m_uCityId),
    NETAPI_ITEM_COMMANDS(upcItemTradingContract),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemTradingContract, m_uSrcCityId),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemTradingContract, m_uDstCityId),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemTradingContract, m_uVolume),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemTradingContract, m_uMode),
    NETAPI_ITEM_COMMANDS(upcItemCityPopulation),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemCityPopulation, m_uCityId),
    NETAPI_ITEM_FIELD_COMMANDS(upcItemCityPopulation, m_uCityPopulation),
    {nullptr, nullptr},
};

// Lists the item types only. The string type used by SerializeToBuffer is registered by the
// standard vector part, so it is not repeated here.
const netapiType* const s_ItemTypes[] = {&s_T_upcItemPlayerConnection, &s_T_upcItemCityCreate,
                                         &s_T_upcItemCityDelete,       &s_T_upcItemTradingContract,
                                         &s_T_upcItemCityPopulation,   nullptr};

#undef NETAPI_ITEM_TYPE
#undef NETAPI_ITEM_FIELD
#undef NETAPI_ITEM_ATTR
#undef NETAPI_ITEM_FIELD_COMMANDS
#undef NETAPI_ITEM_COMMANDS
#undef NETAPI_ITEM_CLASS
} // namespace

// The only name here meant for use outside; the tables behind it are reached through these two
// pointers.
const netapiModulePart g_netapiUpdateItemPart = {s_ItemCommands, s_ItemTypes};
