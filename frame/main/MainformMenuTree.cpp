// The main menu of the main window, made in code: every item with its name,
// caption and tag, in menu order. Items whose commands are not there yet
// exist disabled; menus that are filled at start-up start empty.
#include <iterator>

#include "frame/main/Mainform.h"

namespace mainform_menu {

// Flags of a row.
enum : unsigned {
  // Bit flags, combined with |. NewMenuItem enables an item only when it has kSub or kOn or its
  // caption is a lone "-". A row with flags 0, such as N24, therefore comes out disabled but
  // visible.
  kSub = 1,       // a menu of items: always enabled
  kOn = 2,        // a command that works now
  // Clears Visible only. The test-tools submenu and the six web menus carry it, so they are still
  // built and their members set, but they stay out of sight.
  kHidden = 4,
  kChecked = 8,
  // Sets RadioItem and GroupIndex 1, so N86, N87 and N88 form one radio group where checking one
  // item unchecks the others.
  kRadio = 16,    // radio item of group 1
  kDisabled = 32  // a submenu disabled in the form
};

// One item of the table. BuildMenuTree hangs it under the last item made one level above it, so
// the rows' order and depths alone give the tree its shape.
struct MenuRow {
  // Pointer to the TMFrame member that receives the new item. It is null for the unnamed
  // separators, which are built but not kept.
  TMenuItem *TMFrame::*member;  // null: not kept
  const char *name;             // "" for separators
  // At most one more than the depth of the row before it, and at most 3: the parent comes from
  // parents[depth], and parents[depth + 1] is written into a five-slot array.
  int depth;                    // 0: top level of MainMenu1
  const char *caption;
  // Copied to Tag. In 变换周期 it is a period code, in 历史回忆 the day count minus one (HR5 has 4), and
  // in 主图坐标 the value CheckMainScaleItem matches (V1 0, P1 1, L2 2).
  int tag;
  unsigned flags;
};

using F = TMFrame;
// NewMenuItem treats an item as a separator only when its caption is exactly this string, and
// keeps it enabled whatever its flags.
constexpr const char *kSeparator = "-";

// The drawing tools by tool type 1-29.
constexpr const char *kLineTools[29] = {
    "两点直线", "两点线段", "平行线", "正弦线", "黄金分割线", "百分比线", "圆弧", "矩形", "甘氏线", "费波拉契周期",
    "周期线", "速阻线", "线形回归带", "回归通道", "文字", "上箭头", "下箭头", "删除画线", "全部删除", "右下箭头",
    "左下箭头", "右上箭头", "左上箭头", "水平线", "垂直线", "上45度", "下45度", "螺历", "复杂百分比"};

// Read top to bottom by BuildMenuTree. For example, R1 (depth 2) goes under D1, the last depth-1
// row above it, and D1 goes under MenuItem117 (depth 0).
const MenuRow kMenuRows[] = {
    {&F::N1, "N1", 0, "系统", 0, kSub},
    {&F::C1, "C1", 1, "连接主站(&C)", 0, kOn},
    {&F::N24, "N24", 1, "自动升级(&U)", 0, 0},
    {nullptr, "", 1, kSeparator, 0, 0},
    {&F::MenuItem92, "MenuItem92", 1, "视图(&V)", 0, kSub},
    {&F::T1, "T1", 2, "闪电图优先(&T)", 0, kOn},
    {&F::MenuItem94, "MenuItem94", 2, "走势图优先(&M)", 0, 0},
    {&F::N51, "N51", 2, "报价网格(&G)", 0, 0},
    {&F::MenuItem100, "MenuItem100", 2, "工具栏(&O)", 0, 0},
    {&F::MenuItem103, "MenuItem103", 2, "状态栏(&S)", 0, 0},
    {&F::Q1, "Q1", 2, "报价排(&Q)", 0, 0},
    {&F::MenuItem95, "MenuItem95", 2, "全屏显示", 0, 0},
    {&F::N54, "N54", 1, "窗口放大还原    F7", 0, 0},
    {&F::N11, "N11", 1, "联动(&S)", 0, 0},
    {&F::MenuItem90, "MenuItem90", 1, "打印(&P)", 0, 0},
    {&F::N71, "N71", 1, "屏幕截图(&B)", 0, 0},
    {nullptr, "", 1, kSeparator, 0, 0},
    {&F::MenuItem109, "MenuItem109", 1, "退出系统      Alt+F4", 0, kOn},

    {&F::N7, "N7", 0, "页面", 0, kSub},
    {&F::N10, "N10", 1, "新建页面(&N)", 0, 0},
    {&F::N12, "N12", 1, "保存页面(&S)", 0, 0},
    {&F::N19, "N19", 1, "另存页面(&E)", 0, 0},
    {&F::N53, "N53", 1, "页面管理(&M)", 0, 0},
    {&F::N17, "N17", 1, "自动保存页面(&A)", 0, 0},
    {nullptr, "", 1, kSeparator, 0, 0},
    {&F::SplitMenu, "SplitMenu", 1, "切分窗口(&P)", 0, kSub},
    {&F::N58, "N58", 2, "横切(&H)", 0, 0},
    {&F::N59, "N59", 2, "竖切(&V)", 0, 0},
    {&F::N13, "N13", 1, "窗口内容", 0, kSub},
    {&F::N14, "N14", 2, "报价画面(&P)", 0, 0},
    {&F::TICK1, "TICK1", 2, "闪电图(&T)", 0, 0},
    {&F::N15, "N15", 2, "分时图(&M)", 0, 0},
    {&F::N16, "N16", 2, "K 线图(&K)", 0, 0},
    {&F::T5, "T5", 2, "期权报价(&O)", 0, 0},
    {&F::N57, "N57", 1, "关闭窗口      Ctrl+F4", 0, 0},
    {nullptr, "", 1, kSeparator, 0, 0},
    {&F::N8, "N8", 1, "导入页面(&I)", 0, kSub},

    {&F::N2, "N2", 0, "板块", 0, kSub},

    {&F::MenuItem117, "MenuItem117", 0, "分析", 0, kSub},
    {&F::N65, "N65", 1, "商品叠加      Ctrl+O", 0, 0},
    {&F::D1, "D1", 1, "叠加坐标(&D)", 0, kSub},
    {&F::R1, "R1", 2, "相对坐标(&R)", 0, 0},
    {&F::R2, "R2", 2, "绝对坐标(&A)", 1, 0},
    {&F::A1, "A1", 1, "套利分析      Ctrl+A", 0, 0},
    {&F::Q2, "Q2", 1, "区间统计(&Q)", 0, 0},
    {&F::C2, "C2", 1, "主图坐标(&C)", 0, kSub},
    {&F::V1, "V1", 2, "数值坐标(&V)", 0, 0},
    {&F::P1, "P1", 2, "百分比坐标(&P)", 1, 0},
    {&F::L2, "L2", 2, "对数坐标(&L)", 2, 0},
    {&F::G1, "G1", 1, "坐标反转(&E)", 0, kSub},
    {&F::CtrlR1, "CtrlR1", 2, "启用          Ctrl+R", 0, 0},
    {&F::S2, "S2", 2, "反转副图(&S)", 0, 0},
    {&F::MenuItem127, "MenuItem127", 1, "指标参数(&P)", 0, 0},
    {&F::R3, "R3", 1, "参考线(&R)", 0, 0},
    {&F::MenuItem118, "MenuItem118", 1, "变换周期(&C)", 0, kSub},
    {&F::MenuItem119, "MenuItem119", 2, "日线      6", 8, 0},
    {&F::MenuItem120, "MenuItem120", 2, "周线      7", 9, 0},
    {&F::MenuItem121, "MenuItem121", 2, "月线      8", 10, 0},
    {&F::N23, "N23", 2, "季线      9", 11, 0},
    {&F::N27, "N27", 2, "任意天    D", 12, 0},
    {&F::N28, "N28", 2, "1分钟     1", 1, 0},
    {&F::N31, "N31", 2, "3分钟", 2, 0},
    {&F::MenuItem122, "MenuItem122", 2, "5分钟     2", 4, 0},
    {&F::MenuItem123, "MenuItem123", 2, "15分钟    3", 5, 0},
    {&F::MenuItem124, "MenuItem124", 2, "30分钟    4", 6, 0},
    {&F::MenuItem125, "MenuItem125", 2, "60分钟    5", 7, 0},
    {&F::N1201, "N1201", 2, "120分钟", 13, 0},
    {&F::N241, "N241", 2, "240分钟", 14, 0},
    {&F::N29, "N29", 2, "任意分    M", 3, 0},
    {&F::N39, "N39", 1, "除权状态(&W)", 0, kSub},
    {&F::N40, "N40", 2, "不除权(&R)", 0, 0},
    {&F::N42, "N42", 2, "前复权      Ctrl+V", 0, 0},
    {&F::N43, "N43", 2, "后复权      Ctrl+B", 0, 0},
    {&F::MenuItem128, "MenuItem128", 1, "画线工具      Alt+F12", 0, kSub},
    // Line1 ... Line29 follow MenuItem128 (BuildMenuTree).
    {&F::N81, "N81", 1, "指标管理      Ctrl+F", 0, 0},
    {&F::I1, "I1", 1, "选择指标(&I)", 0, kSub},

    {&F::N70, "N70", 0, "特色功能", 0, kSub},
    {&F::N74, "N74", 1, "历史回忆(&H)", 0, kSub},
    {&F::HR1, "HR1", 2, "当日走势(&1)", 0, 0},
    {&F::HR2, "HR2", 2, "最近2日(&2)", 1, 0},
    {&F::HR3, "HR3", 2, "最近3日(&3)", 2, 0},
    {&F::HR4, "HR4", 2, "最近4日(&4)", 3, 0},
    {&F::HR5, "HR5", 2, "最近5日(&5)", 4, 0},
    {&F::HR6, "HR6", 2, "最近6日(&6)", 5, 0},
    {&F::HR7, "HR7", 2, "最近7日(&7)", 6, 0},
    {&F::HR8, "HR8", 2, "最近8日(&8)", 7, 0},
    {&F::HR9, "HR9", 2, "最近9日(&9)", 8, 0},
    {&F::HR10, "HR10", 2, "最近10日(&0)", 9, 0},
    {&F::HRD, "HRD", 2, "选择日期(&D)", 10, 0},
    {&F::N75, "N75", 1, "价量分布(&V)", 0, 0},
    {&F::N76, "N76", 1, "商品叠加      Ctrl+O", 0, 0},
    {&F::N77, "N77", 1, "套利分析      Ctrl+A", 0, 0},
    {&F::N78, "N78", 1, "指标管理      Ctrl+F", 0, 0},
    {&F::N82, "N82", 1, "选择指标(&I)", 0, kSub},

    {&F::NewsMenu, "NewsMenu", 0, "新闻", 0, kSub},
    {&F::N26, "N26", 1, "即时新闻      F9", 0, 0},
    {&F::F101, "F101", 1, "背景资料      F10", 0, 0},
    {&F::N161, "N161", 1, "信息地雷      16", 0, 0},
    {&F::N44, "N44", 1, "上证信息      71", 0, 0},
    {&F::N45, "N45", 1, "深证信息      72", 0, 0},
    {nullptr, "", 1, kSeparator, 0, 0},
    {&F::N52, "N52", 1, "系统消息(&S)", 0, 0},

    {&F::MenuItem143, "MenuItem143", 0, "工具", 0, kSub},
    {&F::O2, "O2", 1, "选项(&O)", 0, 0},
    {&F::MenuItem144, "MenuItem144", 1, "板块设置(&B)", 0, 0},
    {&F::MenuItem145, "MenuItem145", 1, "报价栏目(&E)", 0, 0},
    {&F::Y1, "Y1", 1, "周期设置(&Y)", 0, 0},
    {&F::N35, "N35", 1, "热键定义(&H)", 0, 0},
    {&F::N49, "N49", 1, "时区设定(&Z)", 0, kSub},
    {&F::N33, "N33", 1, "显示风格(&S)", 0, kSub},
    {&F::N30, "N30", 1, "我的目录(&D)", 0, 0},
    {nullptr, "", 1, kSeparator, 0, 0},
    {&F::O1, "O1", 1, "预警开关(&O)", 0, 0},
    {&F::S1, "S1", 1, "预警设置(&S)", 0, 0},
    {&F::L1, "L1", 1, "预警列表(&L)", 0, 0},
    {&F::N55, "N55", 1, "循环报价      -", 0, 0},
    {nullptr, "", 1, kSeparator, 0, 0},
    {&F::N22, "N22", 1, "数据刷新(&R)", 0, 0},
    {&F::N21, "N21", 1, "计算器  (&C)", 0, 0},
    {&F::MenuItemNetDetect, "MenuItemNetDetect", 1, "网络诊断(&N)", 0, 0},
    {&F::N67, "N67", 1, "颜色字体(&T)", 0, 0},
    {&F::N73, "N73", 1, "修改密码(&P)", 0, kOn},
    {&F::OptionFilt, "OptionFilt", 1, "期权筛选(&O)", 0, 0},
    {&F::TestTool, "TestTool", 1, "测试工具", 0, kSub | kHidden},
    {&F::O3, "O3", 2, "模拟市场开盘(&O)", 0, 0},
    {&F::N83, "N83", 2, "均价计算模式", 0, kSub},
    {&F::N84, "N84", 3, "服务端优先(&S)", 0, kChecked},
    {&F::N85, "N85", 3, kSeparator, 0, 0},
    {&F::N86, "N86", 3, "采用金额(&O)", 0, kRadio | kChecked},
    {&F::N87, "N87", 3, "累计金额(&A)", 0, kRadio},
    {&F::N88, "N88", 3, "累计笔数(&T)", 0, kRadio},
    {&F::E1, "E1", 2, "产生致命错误(&E)", 0, 0},
    {&F::KH1, "KH1", 2, "K线根数折半(&H)", 0, 0},
    {&F::T2, "T2", 2, "K线仅历史数据(&K)", 0, 0},
    {&F::N111, "N111", 2, "市场时间-1", 0, 0},
    {&F::T3, "T3", 2, "程序计时(&T)", 0, kSub},
    {&F::S3, "S3", 3, "开始计时(&S)", 0, 0},
    {&F::T4, "T4", 3, "停止计时(&T)", 0, 0},
    {&F::V2, "V2", 3, "保存结果(&V)", 0, 0},
    {&F::D2, "D2", 2, "测速数据记录(&D)", 0, kSub},
    {&F::R4, "R4", 3, "重新记录(&R)", 0, 0},
    {&F::V3, "V3", 3, "保存结果(&V)", 0, 0},

    {&F::MenuItem142, "MenuItem142", 0, "交易", 0, kSub},
    {&F::N37, "N37", 1, "青岚星图交易  F12", 0, 0},
    {&F::N61, "N61", 1, kSeparator, 0, 0},

    // Web menus 1-6: captions come from the settings at start-up.
    {&F::N92, "N92", 0, "", 0, kSub | kHidden},
    {&F::N91, "N91", 0, "", 0, kSub | kHidden},
    {&F::N90, "N90", 0, "", 0, kSub | kHidden},
    {&F::N50, "N50", 0, "", 0, kSub | kHidden},
    {&F::N93, "N93", 0, "", 0, kSub | kHidden},
    {&F::N25, "N25", 0, "", 0, kSub | kHidden},

    {&F::MenuItem166, "MenuItem166", 0, "帮助", 0, kSub},
    {&F::MenuItem167, "MenuItem167", 1, "使用说明(&H)", 0, 0},
    {&F::N66, "N66", 1, "常见问题(&F)", 0, 0},
    {&F::N47, "N47", 1, "快捷键(&K)", 0, 0},
    {&F::N62, "N62", 1, kSeparator, 0, 0},
    {&F::N63, "N63", 1, "免责条款(&N)", 0, 0},
    {&F::MenuItem170, "MenuItem170", 1, "用户信息(&U)", 0, 0},
    {&F::N68, "N68", 1, kSeparator, 0, 0},
    {&F::N64, "N64", 1, "知音服务(&Q)", 0, 0},
    {&F::F1, "F1", 1, "意见反馈(&S)", 0, 0},
    {&F::N72, "N72", 1, "关于(&A)", 0, 0},
};

// Makes one item owned by owner, so FindComponent can find it by name. Sets it from the row and
// appends it to parent, which must not be null.
TMenuItem *NewMenuItem(TComponent *owner, TMenuItem *parent, const char *name, const char *caption, int tag,
                       unsigned flags) {
  auto *item = new TMenuItem(owner);
  item->Name = name;
  item->Caption = caption;
  item->Tag = tag;
  // For the web menus' empty caption the first test fails, so caption[1] is never read. "-x" is
  // not a separator.
  const bool line = caption[0] == '-' && caption[1] == '\0';
  // Worked cases: C1 (kOn) is enabled; N24 (0) is disabled; N85, a "-" row with flags 0, is
  // enabled; N92 (kSub | kHidden) is enabled but hidden.
  item->Enabled = line || (flags & (kSub | kOn)) != 0;
  item->Visible = (flags & kHidden) == 0;
  if (flags & kRadio) {
    item->RadioItem = true;
    item->GroupIndex = 1;
  }
  item->Checked = (flags & kChecked) != 0;
  // Appended last, after every property is set, so children keep table order under their parent.
  parent->Add(item);
  return item;
}

}  // namespace mainform_menu

// Fills every member named in kMenuRows plus LineItems. Those members stay unset until this has
// run.
void TMFrame::BuildMenuTree() {
  using namespace mainform_menu;
  // Slot 0 is the menu root. Slot d + 1 always holds the last item made at depth d, so a deeper
  // slot may keep an item from an earlier branch until a row at that depth replaces it.
  TMenuItem *parents[5] = {MainMenu1->Items, nullptr, nullptr, nullptr, nullptr};
  for (const MenuRow &row : kMenuRows) {
    TMenuItem *item = NewMenuItem(this, parents[row.depth], row.name, row.caption, row.tag, row.flags);
    // Stores the new item into the frame member the row names.
    if (row.member != nullptr) this->*row.member = item;
    // Every row, separators included, becomes the parent for the next deeper row.
    parents[row.depth + 1] = item;
  }
  // The drawing tools: tag = tool type; 螺历 is a switch of its own.
  for (int type = 1; type <= 29; ++type) {
    // Fits "Line29": six characters plus the terminator.
    char name[8];
    snprintf(name, sizeof name, "Line%d", type);
    // MenuItem128 has no child rows in the table, so these 29 items are its only children, in
    // tool-type order.
    LineItems[type - 1] = NewMenuItem(this, MenuItem128, name, kLineTools[type - 1], type, 0);
  }
  // The averaging modes follow the server until N84 is unchecked.
  for (TMenuItem *item : {N86, N87, N88}) item->Enabled = false;
  // Only C1, N73 and T1 get handlers here; these are three of the four kOn rows. C1Click chooses
  // between reconnecting and disconnecting by whether both clients exist.
  C1->OnClick = [this](TObject *sender) { C1Click(sender); };
  N73->OnClick = [this](TObject *sender) { N73Click(sender); };
  T1->OnClick = [this](TObject *sender) { T1Click(sender); };
}

// Searches only the components the frame owns, which includes every item made by NewMenuItem with
// this frame as owner.
TMenuItem *TMFrame::FindMenuItem(const char *name) const {
  TComponent *found = FindComponent(name);
  // Returns null both when no component has that name and when the name belongs to a component
  // that is not a menu item.
  return dynamic_cast<TMenuItem *>(found);
}
