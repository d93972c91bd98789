#pragma once
// The satisfaction of a tourist's stay and its four parts, in percent; Stay is
// -1 until the first day has been processed.
#include "oxTypes.h"

class mpIterator;
class mpProperty;
class oxStreamIO;
template <class Class>
class mpPropertySet;

// A hotel's kept mean of its lodged tourists' stay satisfaction, marked stale by
// a write of any figure that counts toward it.
struct stoStayMean
{
    f32 m_fValue = 100.0f;
    bool m_bKept = false;
};

// A stay satisfaction figure: reads as a float, and every write (assignment,
// copy assignment, a chunk read, the property) marks stale the mean of the hotel
// it counts toward. That link belongs to the figure's place, not to its value:
// a copy starts with none and an assignment keeps the target's own.
class stoStayFigure
{
public:
    constexpr explicit stoStayFigure(f32 value = 0.0f) : m_fValue(value) {}
    stoStayFigure(const stoStayFigure& other) : m_fValue(other.m_fValue) {}
    stoStayFigure& operator=(const stoStayFigure& other)
    {
        Set(other.m_fValue);
        return *this;
    }
    stoStayFigure& operator=(f32 value)
    {
        Set(value);
        return *this;
    }
    operator f32() const { return m_fValue; }
    f32 Get() const { return m_fValue; }
    void Set(f32 value)
    {
        m_fValue = value;
        if (m_pMean)
            m_pMean->m_bKept = false;
    }
    // The hotel's mean the figure counts toward (null: none); set and cleared by the hotel.
    stoStayMean* GetMean() const { return m_pMean; }
    void SetMean(stoStayMean* mean) { m_pMean = mean; }

private:
    f32 m_fValue;
    stoStayMean* m_pMean = nullptr;
};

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

    f32 GetStay() const { return m_fStay; }
    void SetStay(f32 value) { m_fStay = value; }

    stoStayFigure m_fStay{s_fInitialStay};
    f32 m_fHotel = s_fInitialPart;
    f32 m_fMoney = s_fInitialPart;
    f32 m_fFun = s_fInitialPart;
    f32 m_fActivities = s_fInitialPart;
};
