-- The firm counters of the firm rules' ten-turn run: per turn what the budget
-- manager's FIRMS step would leave in FIRMS.State.Shop.
FIRMS = { State = { Shop = { ImmigrationCounter = 0, EmigrationCounter = 0, EmigrationRandCounter = 0 } } }

FirmRulesPlan = {
    [0] = { Immigration = 1.5 },
    [1] = { Immigration = 1.2 },
    [2] = {},
    [3] = { Emigration = 1 },
    [4] = {},
    [5] = { Immigration = 1 },
    [6] = { EmigrationRand = 1 },
    [7] = { Immigration = 2 },
    [8] = {},
    [9] = { Emigration = 1, Immigration = 1 },
}

function FirmRulesTurn(turn)
    local shop = FIRMS.State.Shop
    local plan = FirmRulesPlan[turn] or {}
    shop.ImmigrationCounter = shop.ImmigrationCounter + (plan.Immigration or 0)
    shop.EmigrationCounter = plan.Emigration or 0
    shop.EmigrationRandCounter = plan.EmigrationRand or 0
end
