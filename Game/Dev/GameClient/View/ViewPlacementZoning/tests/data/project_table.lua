-- The table of the test project: it counts the calls of each of its functions
-- and of the texts the project queues, keeps the flags its elements were closed
-- with and the element entities it was told, and names the two elements of the
-- project (a building, then a road) for the tests to add.
ProjectTest = {
    vElements = { "proj_house.class", "proj_road.class" },
    nOpen = 0, nElementOpen = 0, nElementClose = 0, nValidation = 0,
    nOpenTexts = 0, nCloseTexts = 0, nElementOpenTexts = 0, nElementCloseTexts = 0,
    vCloseFlags = {}, vOpened = {},
    -- What the next validation answers.
    bAnswerValid = true, vAnswerFeedbacks = {},
}

function ProjectTest.OnOpen(entity)
    ProjectTest.nOpen = ProjectTest.nOpen + 1
end

function ProjectTest.OnElementOpen(entity)
    ProjectTest.nElementOpen = ProjectTest.nElementOpen + 1
    ProjectTest.vOpened[#ProjectTest.vOpened + 1] = entity
end

function ProjectTest.OnElementClose(state, flag)
    ProjectTest.nElementClose = ProjectTest.nElementClose + 1
    ProjectTest.vCloseFlags[#ProjectTest.vCloseFlags + 1] = flag
end

function ProjectTest.OnProjectValidation(state)
    ProjectTest.nValidation = ProjectTest.nValidation + 1
    ProjectTest.nPlaced = #state.vPlacedEntities
    ProjectTest.nCurrent = #state.vCurrentEntities
    state.bIsValid = ProjectTest.bAnswerValid
    state.vFeedbacks = ProjectTest.vAnswerFeedbacks
end
