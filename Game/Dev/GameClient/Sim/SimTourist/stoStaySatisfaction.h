#pragma once
// The satisfaction of a tourist's stay and its four parts, in percent; Stay is
// -1 until the first day has been processed.
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

class stoStaySatisfaction
{
public:
    static constexpr u16 E_CHUNK_VERSION = 0;
    static constexpr f32 s_fInitialStay = -1.0f;
    static constexpr f32 s_fInitialPart = 100.0f;

    stoStaySatisfaction() = default;
    stoStaySatisfaction(const stoStaySatisfaction&) = default;
    stoStaySatisfaction& operator=(const stoStaySatisfaction&) = default;
    virtual ~stoStaySatisfaction() = default;

    // "Stay", "Hotel", "Money", "Fun", "Activities".
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // One chunk of the five values in the order Stay, Hotel, Money, Fun, Activities.
    virtual bool Serialize(oxStreamIO& stream);

    static mpPropertySet<stoStaySatisfaction>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoStaySatisfaction>& set);
    static mpPropertySet<stoStaySatisfaction>* ms_pPropertySet;

    f32 m_fStay = s_fInitialStay;
    f32 m_fHotel = s_fInitialPart;
    f32 m_fMoney = s_fInitialPart;
    f32 m_fFun = s_fInitialPart;
    f32 m_fActivities = s_fInitialPart;
};
