#include "formula/functions/BuiltinTable.h"

#include <cstring>

#include "formula/eval/FormulaNames.h"
#include "formula/functions/Builtins.h"

namespace {

struct TableRow {
  const char *name;
  int32_t flags;
  int32_t minArgs;
  int32_t maxArgs;
  BuiltinImplementation implementation;
  uint8_t category;
  const char *help;
};

#define SLOW1024 "注意：N为常数，建议小于1024，否则将计算缓慢。"
#define SLOW8192 "注意：N为常数，建议小于8192，否则将计算缓慢。"
#define BOND_INDEX                                                                        \
  "说明：Index取值：2发行日期，3开始计息日，4到期日，5期限，6发行价，7面额，8票面利率，"      \
  "9到期天数，10付息方式，11每年付息频率，20市场全价，21市场净价，22市场收益率（%），"        \
  "23市场修正久期，24市场凸性，25市场基点价值，40三月（国债期货）转换因子，"                    \
  "41六月（国债期货）转换因子，42九月（国债期货）转换因子，43十二月（国债期货）转换因子。"

// Sorted by name, case-insensitively; digits before letters, a prefix before
// the longer names it starts.
const TableRow kRows[] = {
    {"ABS", 0, 1, 1, BuiltinAbs, kCatArithmetic, "求绝对值。\n用法：ABS(X)\n参数：X为数值或表达式。\n示例：ABS(-10)返回10。"},
    {"ACOS", 0, 1, 1, BuiltinAcos, kCatMath, "求反余弦值。\n用法：ACOS(X)\n参数：X为数值或表达式。\n返回值：弧度。"},
    {"AMOUNT", 0, 0, 0, BuiltinAmount, kCatQuote,
     "求持仓量（期货）或成交金额（股票）。\n用法：AMOUNT\n参数：无。"},
    {"ASIN", 0, 1, 1, BuiltinAsin, kCatMath, "求反正弦值。\n用法：ASIN(X)\n参数：X为数值或表达式。\n返回值：弧度。"},
    {"ATAN", 0, 1, 1, BuiltinAtan, kCatMath, "求反正切值。\n用法：ATAN(X)\n参数：X为数值或表达式。\n返回值：弧度。"},
    {"AVEDEV", 0, 2, 2, BuiltinAveDev, kCatStatistics,
     "求平均绝对偏差。\n用法：AVEDEV(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW8192},
    {"BACKSET", 3, 2, 2, BuiltinBackSet, kCatReference,
     "逆向赋值。注意：此函数为未来函数。\n用法：BACKSET(X,N)\n参数：X为条件，N为周期数。\n"
     "说明：若X非0，则将当前位置到N周期前的数值设为1。"},
    {"BARPOS", 0, 0, 0, BuiltinBarPos, kCatTime, "求当前周期的位置。\n用法：BARPOS\n参数：无。\n说明：第一个周期返回1。"},
    {"BARSCOUNT", 0, 0, 1, BuiltinBarsCount, kCatReference,
     "求到当前周期为止有效的周期数。\n用法：BARSCOUNT(X)\n参数：X为数值或表达式（不计算）。"},
    {"BARSLAST", 0, 1, 1, BuiltinBarsLast, kCatReference,
     "求上一次条件成立到当前的周期数。\n用法：BARSLAST(X)\n参数：X为条件。"},
    {"BARSSINCE", 0, 1, 1, BuiltinBarsSince, kCatReference,
     "求第一次条件成立到当前的周期数，如返回0表示条件从未成立。\n用法：BARSSINCE(X)\n参数：X为条件。"},
    {"BARSTATUS", 0, 0, 0, BuiltinBarStatus, kCatTime,
     "求当前周期的位置状态。\n用法：BARSTATUS\n参数：无。\n返回值：1为第一个周期，2为最后一个周期，0为其它。"},
    {"BETWEEN", 0, 3, 3, BuiltinBetween, kCatLogic,
     "求是否介于两个数之间。\n用法：BETWEEN(A,B,C)\n参数：A、B、C为数值或表达式。\n说明：A介于B和C之间时返回1，否则返回0。"},
    {"BONDSINFO", 0, 1, 1, BuiltinBondsInfo, kCatReference,
     "取当前品种对应序号Index的债券信息数据。\n用法：BONDSINFO(Index)\n参数：Index为数据序号。\n" BOND_INDEX},
    {"BONDSINFO2", 0, 2, 2, BuiltinBondsInfo2, kCatReference,
     "取指定品种对应序号Index的债券信息数据。\n用法：BONDSINFO2('Code',Index)\n参数：Code为品种代码，Index为数据序号。\n" BOND_INDEX},
    {"BONDYIELD", 0, 0, 0, BuiltinBondYield, kCatReference,
     "取当前周期的债券到期收益率（%）。\n用法：BONDYIELD\n参数：无。"},
    {"C", 0, 0, 0, BuiltinClose, kCatQuote, "求收盘价。\n用法：C\n参数：无。"},
    {"CEILING", 0, 1, 1, BuiltinCeiling, kCatArithmetic,
     "向上取整函数。\n用法：CEILING(X)\n参数：X为数值或表达式。\n示例：CEILING(2.8)返回3，CEILING(-2.8)返回-2。"},
    {"CLOSE", 0, 0, 0, BuiltinClose, kCatQuote, "求收盘价。\n用法：CLOSE\n参数：无。"},
    {"COLORRGB", 0, 3, 3, BuiltinColorRgb, kCatDrawing,
     "计算颜色值。\n用法：COLORRGB(R,G,B)\n参数：R、G、B为红、绿、蓝分量，取值0-255。"},
    {"COS", 0, 1, 1, BuiltinCos, kCatMath, "求余弦值。\n用法：COS(X)\n参数：X为弧度。"},
    {"COUNT", 0, 2, 2, BuiltinCount, kCatReference,
     "求满足条件的周期数。\n用法：COUNT(X,N)\n参数：X为条件，N为周期数，N为0表示从第一个周期开始。\n" SLOW1024},
    {"CROSS", 0, 2, 2, BuiltinCross, kCatLogic,
     "判断是否交叉。\n用法：CROSS(A,B)\n参数：A、B为数值或表达式。\n说明：A从下方向上穿过B时返回1，否则返回0。"},
    {"CURRENTDATE", 0, 0, 0, BuiltinCurrentDate, kCatTime,
     "求当前（计算时）的年月日。\n用法：CURRENTDATE\n参数：无。\n返回值：(年-1900)*10000+月*100+日。"},
    {"CURRENTTIME", 0, 0, 0, BuiltinCurrentTime, kCatTime,
     "求当前（计算时）的时分秒。\n用法：CURRENTTIME\n参数：无。\n返回值：时*10000+分*100+秒。"},
    {"DATACOUNT", 0, 0, 0, BuiltinDataCount, kCatReference, "求总周期数。\n用法：DATACOUNT\n参数：无。"},
    {"DATAPERIOD", 0, 0, 0, BuiltinDataPeriod, kCatOther,
     "取当前周期。\n用法：DATAPERIOD\n参数：无。\n"
     "返回值：1为1分、2为5分、3为15分、4为30分、5为60分、6为日、7为周、8为月、9为年、10为多日、11为多分"},
    {"DATE", 0, 0, 0, BuiltinDate, kCatTime,
     "求当前周期的年月日。\n用法：DATE\n参数：无。\n返回值：(年-1900)*10000+月*100+日，如2006年1月1日返回1060101。"},
    {"DAY", 0, 0, 0, BuiltinDay, kCatTime, "求当前周期的日期。\n用法：DAY\n参数：无。\n返回值：1-31。"},
    {"DAYSTOEXPIRED", 0, 1, 1, BuiltinDaysToExpired, kCatTime,
     "取期货商品距离最后交易日的天数，包含最后交易日。\n用法：DAYSTOEXPIRED('Code')\n参数：Code为品种代码，''表示当前品种。"},
    {"DEVSQ", 0, 2, 2, BuiltinDevSq, kCatStatistics,
     "求数据偏差平方和。\n用法：DEVSQ(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW8192},
    {"DMA", 0, 2, 2, BuiltinDma, kCatReference,
     "求动态移动平均。\n用法：DMA(X,A)\n参数：X为数值或表达式，A为平滑因子，0<A<=1。\n说明：Y=A*X+(1-A)*Y'。"},
    {"EMA", 0, 2, 2, BuiltinEma, kCatReference,
     "求指数平滑移动平均。\n用法：EMA(X,N)\n参数：X为数值或表达式，N为周期数。\n"
     "说明：Y=(2*X+(N-1)*Y')/(N+1)，若N为0则从第一个有效周期开始计算。"},
    {"EMA2", 0, 2, 2, BuiltinWma, kCatReference,
     "求加权移动平均。\n用法：EMA2(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW1024},
    {"EXP", 0, 1, 1, BuiltinExp, kCatMath, "求指数。\n用法：EXP(X)\n参数：X为数值或表达式。\n返回值：e的X次幂。"},
    {"EXPIREDATE", 0, 1, 1, BuiltinExpireDate, kCatTime,
     "取期货商品的最后交易日。\n用法：EXPIREDATE('Code')\n参数：Code为品种代码，''表示当前品种。\n返回值：如20100915。"},
    {"FILTER", 2, 2, 2, BuiltinFilter, kCatReference,
     "信号过滤。\n用法：FILTER(X,N)\n参数：X为条件，N为周期数。\n说明：X满足条件后，将其后N周期内的数据置为0。"},
    {"FLOOR", 0, 1, 1, BuiltinFloor, kCatArithmetic,
     "向下取整函数。\n用法：FLOOR(X)\n参数：X为数值或表达式。\n示例：FLOOR(2.8)返回2，FLOOR(-2.8)返回-3。"},
    {"FRACPART", 0, 1, 1, BuiltinFracPart, kCatArithmetic,
     "取小数部分。\n用法：FRACPART(X)\n参数：X为数值或表达式。\n示例：FRACPART(2.8)返回0.8，FRACPART(-2.8)返回-0.8。"},
    {"H", 0, 0, 0, BuiltinHigh, kCatQuote, "求最高价。\n用法：H\n参数：无。"},
    {"HHV", 0, 2, 2, BuiltinHhv, kCatReference,
     "求最高值。\n用法：HHV(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW1024},
    {"HIGH", 0, 0, 0, BuiltinHigh, kCatQuote, "求最高价。\n用法：HIGH\n参数：无。"},
    {"HISEXPDATE", 0, 0, 0, BuiltinHisExpDate, kCatTime,
     "取当前周期期货商品的最后交易日。\n用法：HISEXPDATE\n参数：无。\n注意：该函数仅适用于期货品种。"},
    {"HISEXPDAYS", 0, 0, 0, BuiltinHisExpDays, kCatTime,
     "取当前周期期货商品距离最后交易日的天数。\n用法：HISEXPDAYS\n参数：无。\n注意：该函数仅适用于期货品种。"},
    {"HOUR", 0, 0, 0, BuiltinHour, kCatTime, "求当前周期的小时数。\n用法：HOUR\n参数：无。\n返回值：0-23。"},
    {"IF", 0, 3, 3, BuiltinIf, kCatLogic,
     "条件取值函数。\n用法：IF(X,A,B)\n参数：X为条件，A、B为数值或表达式。\n说明：X不为0时返回A，否则返回B。"},
    {"IFELSE", 0, 3, 3, BuiltinIf, kCatLogic,
     "条件取值函数。\n用法：IFELSE(X,A,B)\n参数：X为条件，A、B为数值或表达式。\n说明：X不为0时返回A，否则返回B。"},
    {"INTPART", 0, 1, 1, BuiltinIntPart, kCatArithmetic,
     "取整函数。\n用法：INTPART(X)\n参数：X为数值或表达式。\n示例：INTPART(2.8)返回2，INTPART(-2.8)返回-2。"},
    {"ISCONTRACT", 0, 1, 1, BuiltinIsContract, kCatOther,
     "当前是否为指定的品种。\n用法：ISCONTRACT('Code')\n参数：Code为品种代码。\n示例：ISCONTRACT('cu')对cu1009返回1。"},
    {"ISDOWN", 0, 0, 0, BuiltinIsDown, kCatLogic, "当前周期是否收阴。\n用法：ISDOWN\n参数：无。"},
    {"ISEQUAL", 0, 0, 0, BuiltinIsEqual, kCatLogic, "当前周期是否平盘。\n用法：ISEQUAL\n参数：无。"},
    {"ISLASTBAR", 0, 0, 0, BuiltinIsLastBar, kCatLogic, "当前周期是否最后一个周期。\n用法：ISLASTBAR\n参数：无。"},
    {"ISLASTPERIOD", 0, 0, 0, BuiltinIsLastBar, kCatLogic,
     "当前周期是否最后一个周期，同ISLASTBAR。\n用法：ISLASTPERIOD\n参数：无。"},
    {"ISSTOCK", 0, 1, 1, BuiltinIsContract, kCatOther,
     "当前是否为指定的品种。\n用法：ISSTOCK('Code')\n参数：Code为品种代码。"},
    {"ISUP", 0, 0, 0, BuiltinIsUp, kCatLogic, "当前周期是否收阳。\n用法：ISUP\n参数：无。"},
    {"L", 0, 0, 0, BuiltinLow, kCatQuote, "求最低价。\n用法：L\n参数：无。"},
    {"LLV", 0, 2, 2, BuiltinLlv, kCatReference,
     "求最低值。\n用法：LLV(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW1024},
    {"LN", 0, 1, 1, BuiltinLn, kCatMath, "求自然对数。\n用法：LN(X)\n参数：X为数值或表达式。\n说明：X不大于0时返回0。"},
    {"LOG", 0, 1, 1, BuiltinLog, kCatMath, "求以10为底的对数。\n用法：LOG(X)\n参数：X为数值或表达式。\n说明：X不大于0时返回0。"},
    {"LONGCROSS", 0, 3, 3, BuiltinLongCross, kCatLogic,
     "维持交叉函数。\n用法：LONGCROSS(A,B,N)\n参数：A、B为数值或表达式，N为周期数。\n"
     "说明：A在N个周期内都小于B，本周期从下方向上穿过B时返回1，否则返回0。"},
    {"LOW", 0, 0, 0, BuiltinLow, kCatQuote, "求最低价。\n用法：LOW\n参数：无。"},
    {"MA", 0, 2, 2, BuiltinMa, kCatReference,
     "求简单移动平均。\n用法：MA(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW1024},
    {"MAX", 0, 2, 16, BuiltinMax, kCatArithmetic, "求最大值。\n用法：MAX(A,B,...)\n参数：2至16个数值或表达式。"},
    {"MIN", 0, 2, 16, BuiltinMin, kCatArithmetic, "求最小值。\n用法：MIN(A,B,...)\n参数：2至16个数值或表达式。"},
    {"MINUTE", 0, 0, 0, BuiltinMinute, kCatTime, "求当前周期的分钟数。\n用法：MINUTE\n参数：无。\n返回值：0-59。"},
    {"MOD", 0, 2, 2, BuiltinMod, kCatArithmetic,
     "求模（求余）。\n用法：MOD(A,B)\n参数：A、B为数值或表达式。\n示例：MOD(13,10)返回3，MOD(-13,10)返回-3。"},
    {"MONTH", 0, 0, 0, BuiltinMonth, kCatTime, "求当前周期的月份。\n用法：MONTH\n参数：无。\n返回值：1-12。"},
    {"NOT", 0, 1, 1, BuiltinNot, kCatLogic, "求逻辑非（逻辑取反）。\n用法：NOT(X)\n参数：X为条件。\n说明：X为0时返回1，否则返回0。"},
    {"O", 0, 0, 0, BuiltinOpen, kCatQuote, "求开盘价。\n用法：O\n参数：无。"},
    {"OPEN", 0, 0, 0, BuiltinOpen, kCatQuote, "求开盘价。\n用法：OPEN\n参数：无。"},
    {"POW", 0, 2, 2, BuiltinPow, kCatMath, "求幂。\n用法：POW(A,B)\n参数：A为底数，B为指数。\n说明：A为0且B小于0时返回0。"},
    {"RANGE", 0, 3, 3, BuiltinRange, kCatLogic,
     "范围判断。\n用法：RANGE(A,B,C)\n参数：A、B、C为数值或表达式。\n说明：B<=A<=C时返回1，否则返回0。"},
    {"REF", 0, 2, 2, BuiltinRef, kCatReference, "向前引用。\n用法：REF(X,N)\n参数：X为数值或表达式，N为周期数。\n说明：取N周期前的X值。"},
    {"REFX", 3, 2, 2, BuiltinRefX, kCatReference,
     "向后引用。注意：此函数为未来函数。\n用法：REFX(X,N)\n参数：X为数值或表达式，N为周期数。\n说明：取N周期后的X值。"},
    {"REVERSE", 0, 1, 1, BuiltinReverse, kCatArithmetic, "求相反数。\n用法：REVERSE(X)\n参数：X为数值或表达式。"},
    {"SAR", 2, 3, 3, BuiltinSar, kCatStatistics,
     "抛物转向。\n用法：SAR(N,S,M)\n参数：N为周期数，S为步长，M为极限值，S和M为百分数。\n"
     "示例：例如SAR(10,2,20)表示10日抛物转向，步长为2%，极限值为20%。\n注意：N、S、M为常数。"},
    {"SAR_ZENK", 2, 3, 3, BuiltinSarZenk, kCatStatistics,
     "抛物转向（岚汐传统算法）。\n用法：SAR_ZENK(N,S,M)\n参数：N为周期数，S为步长，M为极限值，S和M为百分数。\n"
     "注意：N、S、M为常数。"},
    {"SETTLE", 0, 0, 0, BuiltinSettle, kCatQuote, "求结算价。\n用法：SETTLE\n参数：无。"},
    {"SGN", 0, 1, 1, BuiltinSgn, kCatArithmetic,
     "正负判断。\n用法：SGN(X)\n参数：X为数值或表达式。\n返回值：X大于0返回1，等于0返回0，小于0返回-1。"},
    {"SIN", 0, 1, 1, BuiltinSin, kCatMath, "求正弦值。\n用法：SIN(X)\n参数：X为弧度。"},
    {"SMA", 0, 3, 3, BuiltinSma, kCatReference,
     "求移动平均。\n用法：SMA(X,N,M)\n参数：X为数值或表达式，N为周期数，M为权重。\n"
     "说明：Y=(M*X+(N-M)*Y')/N，若N为0则从第一个有效周期开始计算。"},
    {"SQRT", 0, 1, 1, BuiltinSqrt, kCatMath, "求平方根（开平方）。\n用法：SQRT(X)\n参数：X为数值或表达式。\n说明：X不大于0时返回0。"},
    {"STD", 0, 2, 2, BuiltinStd, kCatStatistics,
     "求估算标准差。\n用法：STD(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW8192},
    {"STDP", 0, 2, 2, BuiltinStdP, kCatStatistics,
     "求总体标准差。\n用法：STDP(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW8192},
    {"STKTYPE", 0, 0, 0, BuiltinStkType, kCatOther,
     "取市场类型。\n用法：STKTYPE\n参数：无。\n返回值：0指数，1股票，5其它，6外汇，7国内期货。"},
    {"SUM", 0, 2, 2, BuiltinSum, kCatReference,
     "求和。\n用法：SUM(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW1024},
    {"T0TOTIME", 0, 1, 1, BuiltinT0ToTime, kCatTime,
     "秒数转换为时间。\n用法：T0TOTIME(X)\n参数：X为自0点以来的秒数。\n示例：T0TOTIME(46860)返回130100。"},
    {"TAN", 0, 1, 1, BuiltinTan, kCatMath, "求正切值。\n用法：TAN(X)\n参数：X为弧度。"},
    {"TIME", 0, 0, 0, BuiltinTime, kCatTime, "求当前周期的时分秒。\n用法：TIME\n参数：无。\n返回值：时*10000+分*100。"},
    {"TIME0", 0, 0, 0, BuiltinTime0, kCatTime, "求当前周期自该日0点以来的秒数。\n用法：TIME0\n参数：无。"},
    {"TIMETOT0", 0, 1, 1, BuiltinTimeToT0, kCatTime,
     "时间转换为秒数。\n用法：TIMETOT0(X)\n参数：X为时间HHMMSS。\n示例：TIMETOT0(130100)返回46860。"},
    {"V", 0, 0, 0, BuiltinVol, kCatQuote, "求成交量。\n用法：V\n参数：无。"},
    {"VALUEWHEN", 0, 2, 2, BuiltinValueWhen, kCatLogic,
     "条件更新函数。\n用法：VALUEWHEN(X,A)\n参数：X为条件，A为数值或表达式。\n说明：X不为0时取A的值，否则取上一次的值。"},
    {"VAR", 0, 2, 2, BuiltinVar, kCatStatistics,
     "求估算样本方差。\n用法：VAR(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW8192},
    {"VARP", 0, 2, 2, BuiltinVarP, kCatStatistics,
     "求总体样本方差。\n用法：VARP(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW8192},
    {"VOL", 0, 0, 0, BuiltinVol, kCatQuote, "求成交量。\n用法：VOL\n参数：无。"},
    {"WEEKDAY", 0, 0, 0, BuiltinWeekday, kCatTime, "求当前周期的星期数。\n用法：WEEKDAY\n参数：无。\n返回值：0为星期日，1-6为星期一至星期六。"},
    {"WMA", 0, 2, 2, BuiltinWma, kCatReference,
     "求加权移动平均。\n用法：WMA(X,N)\n参数：X为数值或表达式，N为周期数，N为0表示从第一个周期开始。\n" SLOW1024},
    {"YEAR", 0, 0, 0, BuiltinYear, kCatTime, "求当前周期的年份。\n用法：YEAR\n参数：无。"},
    {"ZIG", 3, 2, 2, BuiltinZig, kCatStatistics,
     "之字转向。注意：此函数为未来函数。\n用法：ZIG(K,N)\n参数：K为价格类型（0开盘，1最高，2最低，3收盘，4最高最低），"
     "N为转向幅度（%）。\n示例：ZIG(3,5)表示收盘价5%的之字转向。"},
};
constexpr int kRowCount = static_cast<int>(sizeof kRows / sizeof kRows[0]);
static_assert(kRowCount == 100);

void CopyRow(const TableRow &from, BuiltinFunctionRow *to) {
  std::memset(to, 0, sizeof *to);
  std::strncpy(to->name, from.name, sizeof to->name - 1);
  to->flags = from.flags;
  to->minArgs = from.minArgs;
  to->maxArgs = from.maxArgs;
  to->implementation = from.implementation;
  to->category = from.category;
  std::strncpy(to->help, from.help, sizeof to->help - 1);
}

// Binary search as the table's lookup does it; -1 when not found.
int FindRowIndex(const char *name) {
  if (CompareNoCase(name, kRows[0].name) < 0 || CompareNoCase(name, kRows[kRowCount - 1].name) > 0) {
    return -1;
  }
  int low = 0;
  int high = kRowCount - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int cmp = CompareNoCase(kRows[mid].name, name);
    if (cmp == 0) {
      return mid;
    }
    if (cmp < 0) {
      if (mid + 1 < kRowCount && CompareNoCase(kRows[mid + 1].name, name) > 0) {
        return -1;
      }
      low = mid + 1;
    } else {
      if (mid > 0 && CompareNoCase(kRows[mid - 1].name, name) < 0) {
        return -1;
      }
      high = mid - 1;
    }
  }
  return -1;
}

// The name of text and length, terminated; false above 15 bytes.
bool TextName(const char *text, int len, char (&buf)[16]) {
  if (len < 0 || len > 15 || text == nullptr) {
    return false;
  }
  std::memcpy(buf, text, static_cast<size_t>(len));
  buf[len] = '\0';
  return true;
}

}  // namespace

int GetBuiltinFunctionCount() { return kRowCount; }

bool GetBuiltinFunction(int index, BuiltinFunctionRow *row) {
  if (static_cast<unsigned>(index) > 99u || row == nullptr) {
    return false;
  }
  CopyRow(kRows[index], row);
  return true;
}

bool FindBuiltinFunction(const char *name, BuiltinFunctionRow *row) {
  if (name == nullptr) {
    return false;
  }
  const int i = FindRowIndex(name);
  if (i < 0) {
    return false;
  }
  if (row != nullptr) {
    CopyRow(kRows[i], row);
  }
  return true;
}

bool FindBuiltinFunctionText(const char *text, int len, BuiltinFunctionRow *row) {
  char buf[16];
  return TextName(text, len, buf) && FindBuiltinFunction(buf, row);
}

BuiltinImplementation FindBuiltinImplementation(const char *name) {
  if (name == nullptr) {
    return nullptr;
  }
  const int i = FindRowIndex(name);
  return i >= 0 ? kRows[i].implementation : nullptr;
}

BuiltinImplementation FindBuiltinImplementationText(const char *text, int len) {
  char buf[16];
  return TextName(text, len, buf) ? FindBuiltinImplementation(buf) : nullptr;
}

void BindBuiltin(CZkIndexFunction *function) {
  const BuiltinImplementation implementation = FindBuiltinImplementation(function->name);
  function->Bind(implementation, implementation != nullptr ? FindBuiltinSeriesForms(implementation) : nullptr);
}

#undef SLOW1024
#undef SLOW8192
#undef BOND_INDEX
