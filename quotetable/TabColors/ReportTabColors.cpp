/*
 * Defines the one process-wide tab colour set, starting from the struct's defaults.
 */
#include "quotetable/TabColors/ReportTabColors.h"

ReportTabColors QuoteTabColors;
