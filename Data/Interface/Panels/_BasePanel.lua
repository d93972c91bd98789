-- What every panel shares: a panel is a table naming the movie that shows it.
BasePanel = {}
function BasePanel.New(movie)
    return { Movie = movie }
end
