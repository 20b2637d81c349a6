/** The value of a report select's first choice when that choice means no filter at all. */
export const ALL_FILTER = "__all__";
