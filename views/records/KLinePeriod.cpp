/*
 * Labels indexed by period id; each GBK text fits eight bytes with its NUL.
 */
#include "views/records/KLinePeriod.h"

const char KLinePeriod[kPeriodCount][kPeriodLabelSize] = {
    "即时", "1分", "3分", "任意分", "5分", "15分", "30分", "60分",
    "日线", "周线", "月线", "季线", "任意天", "120分", "240分",
};
