-- Every call a panel receives, in order, for the tests to read.
CALLS = {}
function Record(text)
    CALLS[#CALLS + 1] = text
end
