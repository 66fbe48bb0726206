/*
 * Holds the formula language's drawing statements, style keywords and operators as a fixed,
 * read-only array of compact rows, and hands them out in the built-in function row layout.
 * GetEditorSymbol reads a row by its position in the array. FindEditorSymbol reads a row by its
 * name, compared without regard to case. Both expand the chosen compact row through CopyRow into a
 * row the caller supplies. Calls share no mutable state, so they may come in any order.
 */
#include "formula/dialogs/Indexeditor/EditorSymbolTable.h"

#include <cstring>

#include "platform/kernel/Gbk.h"

namespace {

// Compact form of one row. Name and help are literals kept in the table, flags pass through
// unchanged, args serves as both the smallest and largest argument count, and category picks the
// browser group.
struct SymbolRow {
  const char *name;
  int32_t flags;
  int32_t args;
  uint8_t category;
  const char *help;
};

// Lines of a help text: the summary, then 用法：, 参数：, 说明： and 示例：.
const SymbolRow kSymbols[kEditorSymbolCount] = {
    {"DRAWTEXT", 0, 3, kCatDrawing,
     "输出文字。\n用法：DRAWTEXT(CON,P,T)\n参数：CON为条件，P为位置（数值），T为单引号括起的文字，1至259字节。\n"
     "说明：在条件成立的周期于P的位置输出文字T，可加ALIGN、VALIGN、FONTSIZE和颜色。\n"
     "示例：DRAWTEXT(CLOSE>OPEN,LOW,'阳'),COLORRED;"},
    {"DRAWICON", 0, 3, kCatDrawing,
     "输出图标。\n用法：DRAWICON(CON,P,T)\n参数：CON为条件，P为位置（数值），T为图标编号，1至14。\n"
     "说明：图标取自..\\cfg\\Icon\\Icon编号.bmp，紫红色（FF00FF）部分透明。\n"
     "示例：DRAWICON(CROSS(MA(C,5),MA(C,10)),LOW,1);"},
    {"DRAWBMP", 0, 3, kCatDrawing,
     "输出图片。\n用法：DRAWBMP(CON,P,T)\n参数：CON为条件，P为位置（数值），T为单引号括起的图片文件名。\n"
     "说明：图片取自..\\cfg\\Bmp文件夹，文件名不带.bmp时自动补上。\n"
     "示例：DRAWBMP(C>REF(C,1),HIGH,'UP');"},
    {"DRAWBKBMP", 0, 2, kCatDrawing,
     "设置背景图片。\n用法：DRAWBKBMP(CON,T)\n参数：CON为条件，T为单引号括起的图片文件名。\n"
     "说明：以最后一个可见周期的条件决定是否显示，图片取自..\\cfg\\Bmp文件夹。\n"
     "示例：DRAWBKBMP(1,'BACK');"},
    {"DRAWGBK", 0, 4, kCatDrawing,
     "设置渐变背景色。\n用法：DRAWGBK(CON,C1,C2,D)\n参数：CON为条件，C1、C2为起止颜色值，D为方向：0从左到右，1从上到下。\n"
     "说明：颜色值的低字节为红色，依次为绿色、蓝色；D为其它值时不画。\n"
     "示例：DRAWGBK(1,COLORRGB(0,0,0),COLORRGB(0,0,128),1);"},
    {"DRAWNUMBER", 0, 4, kCatDrawing,
     "输出数值。\n用法：DRAWNUMBER(CON,P,VALUE,D)\n参数：CON为条件，P为位置（数值），VALUE为要输出的数值，D为小数位数。\n"
     "说明：可加ALIGN、VALIGN、FONTSIZE和颜色。\n"
     "示例：DRAWNUMBER(C=HHV(C,20),HIGH,C,2);"},
    {"FILLRGN", 0, 3, kCatDrawing,
     "区间填充。\n用法：FILLRGN(CON,P1,P2)\n参数：CON为条件，P1、P2为区间的两条边界（数值）。\n"
     "说明：在条件成立的周期以颜色填充P1与P2之间的区域。\n"
     "示例：FILLRGN(MA(C,5)>MA(C,10),MA(C,5),MA(C,10)),COLORRED;"},
    {"PARTLINE", 0, 2, kCatDrawing,
     "分段画线。\n用法：PARTLINE(CON,P)\n参数：CON为条件，P为数值。\n"
     "说明：条件成立的周期与前一周期之间连线；可加LINETHICK、CIRCLEDOT、CROSSDOT、POINTDOT和颜色。\n"
     "示例：PARTLINE(C>MA(C,5),MA(C,5)),COLORRED;"},
    {"POLYLINE", 2, 2, kCatDrawing,
     "绘制折线。\n用法：POLYLINE(CON,P)\n参数：CON为条件，P为数值。\n"
     "说明：把条件成立的各周期的P点依次连成折线，需用全部数据计算；可加LINETHICK和颜色。\n"
     "示例：POLYLINE(HIGH>=HHV(HIGH,20),HIGH);"},
    {"STICKLINE", 0, 5, kCatDrawing,
     "绘制柱线。\n用法：STICKLINE(CON,P1,P2,W,E)\n参数：CON为条件，P1、P2为柱线的两端，W为宽度（4为K线实体宽度），"
     "E为0画实心柱，不为0画空心柱。\n"
     "示例：STICKLINE(C>O,C,O,4,0),COLORRED;"},
    {"DRAWLINE", 2, 5, kCatDrawing,
     "绘制直线。\n用法：DRAWLINE(CON1,P1,CON2,P2,EXP)\n参数：CON1、P1为起点的条件和位置，CON2、P2为终点的条件和位置，"
     "EXP不为0时延长到右边界。\n"
     "说明：需用全部数据计算；可加LINETHICK和颜色。\n"
     "示例：DRAWLINE(HIGH>=HHV(HIGH,20),HIGH,LOW<=LLV(LOW,20),LOW,0);"},
    {"DRAWKLINE", 0, 4, kCatDrawing,
     "绘制K线。\n用法：DRAWKLINE(H1,O1,L1,C1)\n参数：H1、O1、L1、C1分别为最高、开盘、最低、收盘（数值）。\n"
     "说明：不指定颜色时阳线、阴线取配色方案的涨跌颜色。\n"
     "示例：DRAWKLINE(HIGH,OPEN,LOW,CLOSE);"},
    {"DRAWBARLINE", 0, 4, kCatDrawing,
     "绘制BAR线。\n用法：DRAWBARLINE(H1,O1,L1,C1)\n参数：H1、O1、L1、C1分别为最高、开盘、最低、收盘（数值）。\n"
     "说明：左侧短线为开盘，右侧短线为收盘。\n"
     "示例：DRAWBARLINE(HIGH,OPEN,LOW,CLOSE);"},
    {"DRAWSL", 0, 5, kCatDrawing,
     "绘制斜线。\n用法：DRAWSL(CON,P,S,LEN,D)\n参数：CON为条件，P为起点位置，S为每周期的斜率，LEN为长度（周期数，0表示到边界），"
     "D为方向：0向右，1向左，2双向。\n"
     "示例：DRAWSL(C>REF(C,1),C,0.5,10,0);"},
    {"VERTLINE", 0, 1, kCatDrawing,
     "绘制垂直线。\n用法：VERTLINE(CON)\n参数：CON为条件。\n"
     "说明：在条件成立的周期画一条贯穿图区的垂直线；可加LINETHICK和颜色。\n"
     "示例：VERTLINE(CROSS(MA(C,5),MA(C,10)));"},
    {"ALIGN", 0, 0, kCatDrawing,
     "水平对齐方式。\n用法：ALIGNX\n参数：X为0左对齐，1居中，2右对齐。\n"
     "说明：用于DRAWTEXT、DRAWICON、DRAWBMP和DRAWNUMBER。\n"
     "示例：DRAWTEXT(1,C,'收'),ALIGN2;"},
    {"VALIGN", 0, 0, kCatDrawing,
     "垂直对齐方式。\n用法：VALIGNX\n参数：X为0上对齐，1居中，2下对齐，3自动。\n"
     "说明：用于DRAWTEXT、DRAWICON、DRAWBMP和DRAWNUMBER。\n"
     "示例：DRAWTEXT(1,H,'高'),VALIGN2;"},
    {"FONTSIZE", 0, 0, kCatDrawing,
     "字体大小。\n用法：FONTSIZEX\n参数：X为字号（磅），8至72。\n"
     "说明：用于DRAWTEXT和DRAWNUMBER。\n"
     "示例：DRAWTEXT(1,C,'收'),FONTSIZE16;"},
    {"LINETHICK", 0, 0, kCatDrawing,
     "输出线宽。\n用法：LINETHICKX\n参数：X为线宽，0至7。\n"
     "说明：用于指标线及PARTLINE、POLYLINE、DRAWLINE、DRAWSL和VERTLINE。\n"
     "示例：MA5:MA(C,5),LINETHICK2;"},
    {"CIRCLEDOT", 0, 0, kCatDrawing,
     "小圆圈线。\n用法：CIRCLEDOT\n说明：指标线画成小圆圈；也可用于PARTLINE。\n"
     "示例：MA5:MA(C,5),CIRCLEDOT;"},
    {"COLORSTICK", 0, 0, kCatDrawing,
     "阴阳颜色柱线。\n用法：COLORSTICK\n说明：以0为中轴，大于0画上涨颜色柱，小于0画下跌颜色柱。\n"
     "示例：MACD:(EMA(C,12)-EMA(C,26))*2,COLORSTICK;"},
    {"CROSSDOT", 0, 0, kCatDrawing,
     "斜叉线。\n用法：CROSSDOT\n说明：指标线画成小叉；也可用于PARTLINE。\n"
     "示例：MA5:MA(C,5),CROSSDOT;"},
    {"POINTDOT", 0, 0, kCatDrawing,
     "点线。\n用法：POINTDOT\n说明：指标线画成小点；也可用于PARTLINE，点的大小随LINETHICK。\n"
     "示例：MA5:MA(C,5),POINTDOT;"},
    {"STICK", 0, 0, kCatDrawing,
     "柱线。\n用法：STICK\n说明：从0画到数值的柱线。\n"
     "示例：V1:C-REF(C,1),STICK;"},
    {"VOLSTICK", 0, 0, kCatDrawing,
     "成交量柱线。\n用法：VOLSTICK\n说明：按K线的涨跌颜色画成交量柱。\n"
     "示例：VOL,VOLSTICK;"},
    {"REFLINE", 0, 0, kCatDrawing,
     "设定指标参考线。\n用法：REFLINE:A,B,C...\n参数：A、B、C为数值，可带正负号，最多16个。\n"
     "说明：一个公式只能有一条REFLINE语句，小数位数决定标注的精度。\n"
     "示例：REFLINE:20,50,80;"},
    {"PRECIS", 0, 0, kCatDrawing,
     "指定数值的输出精度（小数位数）。\n用法：PRECISX\n参数：X为小数位数，0至6。\n"
     "示例：RSI:SMA(MAX(C-REF(C,1),0),6,1)/SMA(ABS(C-REF(C,1)),6,1)*100,PRECIS2;"},
    {"COLOR", 0, 0, kCatDrawing,
     "指定指标线的颜色。\n用法：COLORBBGGRR 或 COLORSYSCOLORX\n"
     "参数：BBGGRR为六位十六进制数，依次为蓝、绿、红；X为配色方案的颜色序号，0至63；也可用RED、BLUE、GREEN、YELLOW等颜色名。\n"
     "说明：指标线用SYSCOLORX时随配色方案变化。\n"
     "示例：MA5:MA(C,5),COLOR0000FF; 与 MA5:MA(C,5),COLORRED; 相同。"},
    {"()", 0, 0, kCatOperator, "括号。\n说明：改变运算的先后次序，括号内先算。\n示例：(H+L)/2"},
    {"+", 0, 0, kCatOperator, "加（正）。\n说明：两数相加；在表达式开头或左括号后为正号。\n示例：H+L"},
    {"-", 0, 0, kCatOperator, "减（负）。\n说明：两数相减；在表达式开头或左括号后为负号，如2*(-3)。\n示例：H-L"},
    {"*", 0, 0, kCatOperator, "乘。\n说明：两数相乘。\n示例：C*1.05"},
    {"/", 0, 0, kCatOperator, "除。\n说明：两数相除，除数为0时结果为0。\n示例：(C-O)/O"},
    {"<", 0, 0, kCatOperator, "小于。\n说明：成立为1，否则为0。\n示例：C<O"},
    {">", 0, 0, kCatOperator, "大于。\n说明：成立为1，否则为0。\n示例：C>O"},
    {"<=", 0, 0, kCatOperator, "小于等于。\n说明：成立为1，否则为0。\n示例：C<=REF(C,1)"},
    {">=", 0, 0, kCatOperator, "大于等于。\n说明：成立为1，否则为0。\n示例：C>=HHV(C,20)"},
    {"=", 0, 0, kCatOperator, "相等。\n说明：成立为1，否则为0。\n示例：C=O"},
    {"<>", 0, 0, kCatOperator, "不等。\n说明：成立为1，否则为0。\n示例：C<>O"},
    {"AND", 0, 0, kCatOperator, "逻辑与。\n说明：两个条件都成立为1，否则为0。\n示例：C>O AND C>REF(C,1)"},
    {"OR", 0, 0, kCatOperator, "逻辑或。\n说明：任一条件成立为1，否则为0。\n示例：C>O OR C>REF(C,1)"},
    {"{}", 0, 0, kCatOperator, "添加注释。\n说明：大括号内的文字为注释，不参与计算；在表达式中间需前置空格。\n示例：MA5:MA(C,5); {五日均线}"},
    {"\"\"", 0, 0, kCatOperator,
     "跨品种引用数据。\n说明：双引号内为品种代码、美元符号和数据名称，数据名称须为无参数的行情函数；代码最长6个字节，"
     "或为SH、SZ加六位数字。\n示例：\"cu1509$CLOSE\" 引用cu1509的收盘价。"},
};

// Expands one compact row into the caller's row. Name and help are copied by byte count and cut to
// fit, and the implementation is left null because these words carry help only.
void CopyRow(const SymbolRow &from, BuiltinFunctionRow *row) {
  // Zero-filling first is what terminates name and help. strnlen stops at the field size minus
  // one, so a text longer than its field keeps only that many bytes, and the last byte is still
  // the zero from here.
  std::memset(row, 0, sizeof *row);
  std::memcpy(row->name, from.name, strnlen(from.name, sizeof row->name - 1));
  row->flags = from.flags;
  // Each symbol takes exactly its args count, so both bounds get the same value. For example,
  // STICKLINE gets 5 and 5, and ALIGN gets 0 and 0.
  row->minArgs = from.args;
  row->maxArgs = from.args;
  row->implementation = nullptr;
  row->category = from.category;
  std::memcpy(row->help, from.help, strnlen(from.help, sizeof row->help - 1));
}

}  // namespace

// A negative index, an index of 43 or more, or a null row returns false and writes nothing. Index
// 0 is DRAWTEXT and index 42, the last, is the double-quote row.
bool GetEditorSymbol(int index, BuiltinFunctionRow *row) {
  if (index < 0 || index >= kEditorSymbolCount || row == nullptr) return false;
  CopyRow(kSymbols[index], row);
  return true;
}

// Scans the rows in table order and stops at the first match. No two rows share a name, so that
// match is the only one. A null row still reports whether the name exists, so a caller can test
// membership without a buffer.
bool FindEditorSymbol(const char *name, BuiltinFunctionRow *row) {
  if (name == nullptr) return false;
  for (const SymbolRow &s : kSymbols) {
    // The comparison ignores case, so "drawtext" finds the DRAWTEXT row.
    if (GbkEqualNoCase(s.name, name)) {
      if (row != nullptr) CopyRow(s, row);
      return true;
    }
  }
  // Reached for a null name or when no row matches. In both cases the caller's row is left
  // untouched.
  return false;
}
