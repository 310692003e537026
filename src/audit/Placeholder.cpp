// Airing audit core (filled by the search, clip and copy work).
