#pragma once
// What a ski tourist's path does to him: the skier profile, the money and the
// gauge states recorded segment after segment, attached to a stored path by
// the ski gem manager and saved with it (chunk v4, one v2 chunk per step).
#include "mpColor.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "stPath.h"
#include "stoETouristLeavingCause.h"

struct lua_State;
class cbSerializeTag;
class pesGemVisitParams;
class pesSkierProfile;

// One recorded state: the six gauges (Fun ... Energy), the segment it was
// recorded in and the money left as a percentage of the initial money.
struct pesSkiGaugeStep
{
    static constexpr u32 E_GAUGE_COUNT = stoETouristGauge_COUNT;
    static constexpr u16 E_CHUNK_VERSION = 2;

    pesSkiGaugeStep() : m_vfGauges(E_GAUGE_COUNT, 0.0f) {}

    // Chunk v2: the gauge count and values, the segment (v1) and the money
    // percent (v2). A loaded gauge list of another length is resized to six;
    // false when the chunk is damaged.
    bool Serialize(oxStreamIO& stream);
    // The sum over the six gauges of the absolute differences.
    f32 Distance(const pesSkiGaugeStep& other) const;
    bool operator==(const pesSkiGaugeStep& other) const
    {
        return m_vfGauges == other.m_vfGauges && m_uSegment == other.m_uSegment &&
               m_fMoneyPercent == other.m_fMoneyPercent;
    }

    oxVector<f32> m_vfGauges;
    u32 m_uSegment = 0;
    f32 m_fMoneyPercent = 0.0f;
};

class pesSkiPathContext : public stPathAttachment
{
public:
    static constexpr u16 E_CHUNK_VERSION = 4;
    static constexpr u16 E_BASE_CHUNK_VERSION = 0;
    // A step is dropped by SimplifySteps when it differs from the one kept
    // before it by less than this (summed over the gauges).
    static constexpr f32 E_SIMPLIFY_THRESHOLD = 12.0f;

    pesSkiPathContext() = default;
    pesSkiPathContext(const pesSkiPathContext& other) = default;
    pesSkiPathContext& operator=(const pesSkiPathContext& other) = default;
    pesSkiPathContext(pesSkiPathContext&& other) = default;
    pesSkiPathContext& operator=(pesSkiPathContext&& other) = default;
    ~pesSkiPathContext() override = default;

    // The ski gem manager's name: the saved path finds its maker by it.
    const char* GetMakerName() const override;
    // Chunk v4: an empty base chunk v0, the profile's name, then (v2 on) the
    // steps, (v3 on) the initial money and (v4 on) the richness id; v0 holds
    // 16 bytes and v1 a float list, both read and dropped. A loaded profile is
    // looked up by name in the ski parameters; an unknown name leaves none.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;

    // The profile's "DebugColor"; without a profile red 128, green 128, blue 0.
    mgColor GetColor() const;
    // "Fun", "Energy", "Security", "Toilets", "Heat", "Hungry" of the last step
    // and "Money" (percent of the initial money), truncated to integers.
    void FillLua(lua_State* state, s32 tableIndex) const;

    // Segment 0, the profile, one new step.
    void Init(pesSkierProfile* profile);
    // A copy of the step, stamped with the current segment.
    void AddStep(const pesSkiGaugeStep& step);
    void AddStep(pesSkiGaugeStep&& step);
    const pesSkiGaugeStep& GetLastStep() const { return m_vSteps.back(); }
    pesSkiGaugeStep& GetLastStep() { return m_vSteps.back(); }
    // From the second step to the one before the last, drops each step closer
    // than the threshold to the step kept before it; first and last stay.
    void SimplifySteps();
    // Fun to a percent of the profile's FunRange; Energy and Security to 100
    // minus that percent (also over FunRange); WC, TemperatureComfort and
    // Satiety to 100 minus their percent of [0, 100]. Without a profile the
    // range is [0, 100].
    void NormaliseSteps(const pesSkierProfile* profile);
    // Money left over the initial money, in percent; 0 for no initial money.
    f32 GetMoneyPercent() const;

    pesSkierProfile* GetProfile() const { return m_pProfile; }
    void SetProfile(pesSkierProfile* profile) { m_pProfile = profile; }
    f32 GetMoney() const { return m_fMoney; }
    f32& Money() { return m_fMoney; }
    void SetMoney(f32 money) { m_fMoney = money; }
    f32 GetInitialMoney() const { return m_fInitialMoney; }
    void SetInitialMoney(f32 money) { m_fInitialMoney = money; }
    u32 GetRichnessId() const { return m_uRichnessId; }
    void SetRichnessId(u32 id) { m_uRichnessId = id; }
    s32 GetHour() const { return m_iHour; }
    void SetHour(s32 hour) { m_iHour = hour; }
    const oxVector<pesSkiGaugeStep>& GetSteps() const { return m_vSteps; }
    oxVector<pesSkiGaugeStep>& GetSteps() { return m_vSteps; }
    u32 GetCurrentSegment() const { return m_uCurrentSegment; }
    void SetCurrentSegment(u32 segment) { m_uCurrentSegment = segment; }

private:
    bool SerializeSteps(oxStreamIO& stream, cbSerializeTag& tag);

    pesSkierProfile* m_pProfile = nullptr;
    f32 m_fMoney = 0.0f;
    f32 m_fInitialMoney = 0.0f;
    u32 m_uRichnessId = 0;
    s32 m_iHour = -1;
    oxVector<pesSkiGaugeStep> m_vSteps{pesSkiGaugeStep()};
    u32 m_uCurrentSegment = 0;
};

// What EvaluateSkiPath tells its caller: after a leading word it leaves
// alone, the satisfaction, then Fun, WC, TemperatureComfort, Satiety and
// Energy in percent, and the money left in percent of the initial money.
struct pesSkiPathResult
{
    u32 m_uLeading = 0;
    f32 m_fSatisfaction = 0.0f;
    f32 m_fFun = 0.0f;
    f32 m_fWC = 0.0f;
    f32 m_fTemperatureComfort = 0.0f;
    f32 m_fSatiety = 0.0f;
    f32 m_fEnergy = 0.0f;
    f32 m_fMoneyPercent = 0.0f;
};

// The score of a step: the gauges weighted by "PFParams/SatisfactionParams",
// divided by the weights' sum when it is not 0, as a percent of [0, 100].
f32 pesSkiStepScore(const pesSkiGaugeStep& step, const pesGemVisitParams& params);
