// Grouping core (filled by the grouping work).
