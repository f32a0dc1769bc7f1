// Counts its runs.
onceRuns = onceRuns + 1;
