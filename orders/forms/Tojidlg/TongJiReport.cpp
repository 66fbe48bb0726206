/*
 * Builds the report page as one string, section by section, from the run's statistics tables and
 * its customer and range fields. Small helpers append markup to that string, each line ending in a
 * newline. Row and BlockRow write one table row whose cells come from a brace list, and empty
 * cells become a non-breaking space. Text from the statements goes through EscapeReportField
 * before it reaches a cell, while numbers go through FormatReportNumber or the local Fixed2 and
 * Integer. WriteWholeReport reserves room from the table sizes and calls the five writers in page
 * order. The head opens the divisions that the notes close, so the notes must come last.
 */
#include "orders/forms/Tojidlg/TongJiReport.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "orders/statements/ReportText.h"
#include "orders/statements/StatementParsers.h"
#include "orders/statements/TongJiFlow.h"
#include "orders/statements/TradeStatistics.h"

namespace {

// Row backgrounds: grey and white for ordinary rows, pale yellow for a contract's total row, pale
// blue for sum rows.
constexpr const char *kRowGrey = "#f5f5f5";
constexpr const char *kRowWhite = "#FFFFFF";
constexpr const char *kRowContract = "#f7f5be";
constexpr const char *kRowSum = "#ecf9ff";
constexpr const char *kHeaderColour = "#13658c";

void Line(std::string &out, std::string_view markup) {
  out += markup;
  out += '\n';
}

// Two decimals with no grouping, e.g. 1234.5 becomes "1234.50"; only the account summary uses it.
std::string Fixed2(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string Integer(int32_t value) { return std::to_string(value); }

std::string Bold(const std::string &text) { return "<b>" + text + "</b>"; }

// Neither the class nor the text is escaped, so callers pass fixed class names and text that is
// already formatted or escaped.
std::string Span(const char *cls, const std::string &text) {
  std::string span;
  span.reserve(32 + text.size());
  span += "<span class=\"";
  span += cls;
  span += "\">";
  span += text;
  span += "</span>";
  return span;
}

// Red for a figure above 0, green otherwise.
std::string Signed(double value) { return Span(value > 0 ? "red" : "green", FormatReportNumber(value)); }

// One cell on its line; an empty one holds a non-breaking space.
void Cell(std::string &out, std::string_view content) {
  using namespace std::string_view_literals;
  // This is how the blank padding cells, passed as "" by Row and BlockRow, are written.
  if (content.empty()) {
    out += "<td>&nbsp;</td>\n"sv;
    return;
  }
  out += "<td>"sv;
  out += content;
  out += "</td>\n"sv;
}

// Only opens the row; the caller writes the cells and the closing tag.
void OpenRow(std::string &out, const char *background) {
  out += "<tr bgcolor=\"";
  out += background;
  out += "\">\n";
}

// Cells are written in list order, so each list must match its table's header; e.g. the close
// records header has 8 titles and each CloseRows row passes 8 cells.
void Row(std::string &out, const char *background, std::initializer_list<std::string_view> cells) {
  OpenRow(out, background);
  for (const std::string_view cell : cells) Cell(out, cell);
  Line(out, "</tr>");
}

// Each title sits in a cell with the header colour and the write class; titles are fixed literals
// and are not escaped.
void HeaderRow(std::string &out, std::initializer_list<const char *> titles) {
  Line(out, "<tr>");
  for (const char *title : titles) {
    Line(out, std::string("<td bgcolor=\"") + kHeaderColour + "\">" + Span("write", title) + "</td>");
  }
  Line(out, "</tr>");
}

void TitleBar(std::string &out, const char *title) {
  Line(out, std::string("<div class=\"report_contect_nav\">") + title + "</div>");
}

// Opens a div and writes the given table tag; CloseTableSection closes both, so every call needs
// one CloseTableSection after its rows.
void OpenTableSection(std::string &out, const char *title, const char *table) {
  TitleBar(out, title);
  Line(out, "<div class=\"report_contect_zi report_tab2\">");
  Line(out, table);
}

void CloseTableSection(std::string &out) {
  Line(out, "</table>");
  Line(out, "</div>");
}

constexpr const char *kPlainTable = "<table width=\"100%\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\">";

// A price shown only when its side holds at least one unit.
std::string SidePrice(int32_t volume, double price) { return volume < 1 ? std::string() : FormatReportNumber(price); }
// A volume of 0 or below leaves the cell blank; 3 gives "3".
std::string SideVolume(int32_t volume) { return volume < 1 ? std::string() : Integer(volume); }

// count, volume, profit and the two averages of a block.
void BlockCells(std::string &out, const StatCounter &block, bool bold) {
  // FormatBlockAverage gets the profit with the count and then with the volume; e.g. count 4,
  // volume 10 and profit 200 pass 200 with 4 and 200 with 10. With bold set, each formatted cell
  // is wrapped in b tags.
  const std::string cells[] = {Integer(block.count), Integer(block.volume), FormatReportNumber(block.profit),
                               FormatBlockAverage(block.profit, block.count),
                               FormatBlockAverage(block.profit, block.volume)};
  for (const std::string &cell : cells) Cell(out, bold ? Bold(cell) : cell);
}

// The three leading cells fill the variety, side and outcome columns and BlockCells adds five,
// matching the 8 titles of the trade statistics header.
void BlockRow(std::string &out, const char *background, std::initializer_list<std::string_view> first,
              const StatCounter &block, bool bold) {
  OpenRow(out, background);
  for (const std::string_view cell : first) Cell(out, cell);
  BlockCells(out, block, bold);
  Line(out, "</tr>");
}

// Seven rows per contract: the bold total, then the long side with its wins and losses, then the
// short side with its wins and losses, indented by blank leading cells. Only the contract key
// comes from the statement, and it is escaped.
void ContractRows(std::string &out, const PingCangTongJiRecord &r) {
  const std::string win = Span("red", "盈利");
  const std::string loss = Span("green", "亏损");
  BlockRow(out, kRowContract, {Bold(EscapeReportField(r.key)), "", ""}, r.total, true);
  BlockRow(out, kRowGrey, {"", Bold(Span("red", "多头")), ""}, r.longSide, false);
  BlockRow(out, kRowWhite, {"", "", win}, r.longWins, false);
  BlockRow(out, kRowGrey, {"", "", loss}, r.longLosses, false);
  BlockRow(out, kRowWhite, {"", Bold(Span("green", "空头")), ""}, r.shortSide, false);
  BlockRow(out, kRowGrey, {"", "", win}, r.shortWins, false);
  BlockRow(out, kRowWhite, {"", "", loss}, r.shortLosses, false);
}

// A grey row wraps both label and value in a light grey span; the position profit line is the only
// one that uses it.
void SummaryRow(std::string &out, const char *label, double value, bool grey) {
  const std::string open = grey ? "<span style=\"color:#AAAAAA\">" : "";
  const std::string close = grey ? "</span>" : "";
  Line(out, "<tr>");
  Line(out, "<td bgcolor=\"#FFFFFF\">" + open + label + close + "</td>");
  Line(out, "<td bgcolor=\"#FFFFFF\">" + open + Fixed2(value) + close + "</td>");
  Line(out, "</tr>");
}

void AccountSummarySection(const TongJiFlow &flow, std::string &out) {
  // The summary is computed anew from the tables each time the head is written.
  const AccountSummary s = ComputeAccountSummary(flow.State().tables);
  TitleBar(out, "账户概要");
  Line(out, "<div class=\"report_contect_zi report_tab1\">");
  Line(out, "<table width=\"100%\">");
  Line(out, "<tr>");
  Line(out, "<td width=\"41%\">");
  Line(out, "<table width=\"95%\" cellspacing=\"1\" bgcolor=\"#dcdcdc\">");
  SummaryRow(out, "最初账户净值", s.openingBalance, false);
  SummaryRow(out, "期末账户净值", s.closingBalance, false);
  SummaryRow(out, "可用资金", s.available, false);
  SummaryRow(out, "持仓占用保证金", s.margin, false);
  SummaryRow(out, "盯市盈亏汇总", s.markToMarket, false);
  SummaryRow(out, "转让盈亏", s.closeProfit, false);
  SummaryRow(out, "手续费", s.fees, false);
  SummaryRow(out, "出入金", s.deposits, false);
  SummaryRow(out, "持仓浮动盈亏", s.positionProfit, true);
  Line(out, "</table>");
  Line(out, "</td>");
  // The image is the file kCurvePicture names, taken relative to the page's folder.
  Line(out, "<td width=\"59%\" align=\"right\" valign=\"middle\"><img src=\".\\images\\Report_05.bmp\" alt=\"\" /></td>");
  Line(out, "</tr>");
  Line(out, "</table>");
  Line(out, "</div>");
}

// Used for every layout but the framed one. Each position takes two rows: the first with its
// dates, average prices and margin, the second with the settlement price and the coloured position
// profit. Prices appear only on sides that hold units.
void SettledPositions(const StatisticsTables &t, std::string &out) {
  OpenTableSection(out, "期末持仓", kPlainTable);
  HeaderRow(out, {"交易所", "商品", "买持", "卖持", "日期", "买均价", "卖均价", "持仓盈亏", "占用保证金", "投保"});
  for (int i = 0; i < t.ChiCangMingXiJsd.GetCount(); ++i) {
    const ChiCangMingXiJsdRecord &p = t.ChiCangMingXiJsd.GetData()[i];
    Row(out, kRowGrey,
        {EscapeReportField(p.exchange), EscapeReportField(p.contract), SideVolume(p.longVolume),
         SideVolume(p.shortVolume), EscapeReportField(p.statementDate), SidePrice(p.longVolume, p.longAvgPrice),
         SidePrice(p.shortVolume, p.shortAvgPrice), "", FormatReportNumber(p.margin),
         EscapeReportField(p.hedgeFlag)});
    Row(out, kRowWhite,
        {"", "", "", "", "期末结算价", SidePrice(p.longVolume, p.settlementPrice),
         SidePrice(p.shortVolume, p.settlementPrice), Signed(p.positionProfit), "", ""});
  }
  // The totals come from ClosingPositionTotals with 1; the framed table passes 0.
  const PositionTotals totals = ClosingPositionTotals(t, 1);
  Row(out, kRowSum,
      {Bold("合计"), "", "", "", "", "", "", Bold(FormatReportNumber(totals.positionProfit)),
       Bold(FormatReportNumber(totals.margin)), ""});
  CloseTableSection(out);
}

// Framed layout: one row per position, grey for even indexes and white for odd ones.
void FramedPositions(const StatisticsTables &t, std::string &out) {
  OpenTableSection(out, "期末持仓", kPlainTable);
  HeaderRow(out, {"商品", "买持", "买均价", "卖持", "卖均价", "持仓盈亏", "占用保证金", "投保"});
  for (int i = 0; i < t.ChiCangMingXi.GetCount(); ++i) {
    const ChiCangMingXiRecord &p = t.ChiCangMingXi.GetData()[i];
    Row(out, i % 2 == 0 ? kRowGrey : kRowWhite,
        {EscapeReportField(p.contract), SideVolume(p.longVolume), SidePrice(p.longVolume, p.longAvgPrice),
         SideVolume(p.shortVolume), SidePrice(p.shortVolume, p.shortAvgPrice), Signed(p.positionProfit),
         FormatReportNumber(p.margin), EscapeReportField(p.hedgeFlag)});
  }
  const PositionTotals totals = ClosingPositionTotals(t, 0);
  Row(out, kRowSum,
      {"合计", "", "", "", "", FormatReportNumber(totals.positionProfit), FormatReportNumber(totals.margin), ""});
  CloseTableSection(out);
}

// Two rows per close, the open above the close. A buy close puts the open price under 卖出 and the
// close price under 买入; any other direction puts the open price under 买入 and the close price under
// 卖出.
void CloseRows(std::string &out, const PingCangMingXiRecord &c) {
  // The field is read only up to FieldLength, and a 买 anywhere in it counts as a buy close.
  const bool buyClose = std::string_view(c.direction, FieldLength(c.direction)).find("买") != std::string_view::npos;
  const std::string open = FormatReportNumber(c.openPrice);
  const std::string close = FormatReportNumber(c.closePrice);
  // When the close date equals the open date, 昨结 stays blank; when they differ it shows
  // prevSettlement.
  const bool sameDay = std::string_view(c.closeDate, FieldLength(c.closeDate)) ==
                       std::string_view(c.openDate, FieldLength(c.openDate));
  const std::string prev = sameDay ? std::string() : FormatReportNumber(c.prevSettlement);
  const std::string common[] = {EscapeReportField(c.exchange), EscapeReportField(c.contract), Integer(c.volume),
                                EscapeReportField(c.openDate)};
  if (buyClose) {
    Row(out, kRowGrey, {common[0], common[1], common[2], common[3], "", "", open, ""});
    Row(out, kRowWhite, {"", "", "", EscapeReportField(c.closeDate), close, prev, "", Signed(c.closeProfit)});
  } else {
    Row(out, kRowGrey, {common[0], common[1], common[2], common[3], open, "", "", ""});
    Row(out, kRowWhite, {"", "", "", EscapeReportField(c.closeDate), "", prev, close, Signed(c.closeProfit)});
  }
}

}  // namespace

// Writes from the doctype through the account summary, leaving report_main and report_contect open
// for the later sections.
void WriteReportHead(const TongJiFlow &flow, std::string &out) {
  Line(out,
       "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
       "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
  Line(out, "<html xmlns=\"http://www.w3.org/1999/xhtml\">");
  Line(out, "<head>");
  Line(out, "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />");
  Line(out, "<title>交易及账户报告</title>");
  Line(out, "<link href=\"style.css\" rel=\"stylesheet\" type=\"text/css\" />");
  Line(out, "</head>");
  Line(out, "<body>");
  Line(out, "<div class=\"report_main\">");
  Line(out, "<div class=\"report_bt\">交易账户报告</div>");
  Line(out, "<div class=\"report_contect\">");
  Line(out, "<div class=\"report_contect_title\">");
  Line(out, "<table width=\"100%\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">");
  Line(out, "<tr>");
  Line(out, "<td width=\"4%\"><br /></td>");
  Line(out, "<td width=\"59%%\">账号: " + EscapeReportField(flow.Customer.CustomerNo) + "<br /></td>");
  Line(out, "<td width=\"37%\">&nbsp;</td>");
  Line(out, "</tr>");
  Line(out, "<tr>");
  Line(out, "<td>&nbsp;</td>");
  Line(out, "<td>姓名: " + EscapeReportField(flow.Customer.CustomerName) + "</td>");
  // The range shown is the flow's start and end texts joined by a hyphen, both escaped.
  Line(out, "<td>统计区间: " + EscapeReportField(flow.StartDateText) + "-" + EscapeReportField(flow.EndDateText) +
                "</td>");
  Line(out, "</tr>");
  Line(out, "</table>");
  Line(out, "</div>");
  AccountSummarySection(flow, out);
}

void WriteTradeStatistics(const TongJiFlow &flow, std::string &out) {
  const StatisticsTables &t = flow.State().tables;
  // The section is left out when ChengJiaoJiLu is empty, even when PingCangTongJi holds rows.
  if (t.ChengJiaoJiLu.GetCount() == 0) return;
  OpenTableSection(out, "交易统计",
                   "<table border=\"1\" cellpadding=\"0\" cellspacing=\"0\" width=\"100%\" id=\"table5\">");
  HeaderRow(out, {"品种", "多空", "盈亏", "交易次数", "手数", "净利润", "平均每次利润", "平均每手利润"});
  for (int i = 0; i < t.PingCangTongJi.GetCount(); ++i) ContractRows(out, t.PingCangTongJi.GetData()[i]);
  // The grand total formats its averages with FormatTotalAverage, not the per-block
  // FormatBlockAverage.
  const StatCounter total = CloseStatisticsTotal(t);
  Row(out, kRowSum,
      {Bold("总计"), "", "", Bold(Integer(total.count)), Bold(Integer(total.volume)),
       Bold(FormatReportNumber(total.profit)), Bold(FormatTotalAverage(total.profit, total.count)),
       Bold(FormatTotalAverage(total.profit, total.volume))});
  CloseTableSection(out);
}

void WriteClosingPositions(const TongJiFlow &flow, std::string &out) {
  const StatisticsTables &t = flow.State().tables;
  // The layout kind picks the table, ChiCangMingXi for the framed kind and ChiCangMingXiJsd for
  // any other. When the chosen table is empty nothing is written, even if the other one holds
  // rows.
  const int kind = flow.LayoutKind();
  if (kind != kFramedStatement && t.ChiCangMingXiJsd.GetCount() > 0) {
    SettledPositions(t, out);
  } else if (kind == kFramedStatement && t.ChiCangMingXi.GetCount() > 0) {
    FramedPositions(t, out);
  }
}

void WriteCloseRecords(const TongJiFlow &flow, std::string &out) {
  const StatisticsTables &t = flow.State().tables;
  if (t.PingCangMingXi.GetCount() == 0) return;
  OpenTableSection(out, "转让记录", kPlainTable);
  HeaderRow(out, {"交易所", "商品", "手数", "日期", "买入", "昨结", "卖出", "转让盈亏"});
  // Rows follow table order; the sum row's profit comes from CloseRecordsProfit, not from adding
  // the rows here.
  for (int i = 0; i < t.PingCangMingXi.GetCount(); ++i) CloseRows(out, t.PingCangMingXi.GetData()[i]);
  Row(out, kRowSum, {Bold("合计"), "", "", "", "", "", "", Bold(FormatReportNumber(CloseRecordsProfit(t)))});
  CloseTableSection(out);
}

// Closes the notes div, then report_contect and report_main opened by the head, then body and
// html.
void WriteReportNotes(std::string &out) {
  Line(out, "<div class=\"report_contect_bot\">");
  Line(out, "<p class=\"report_contect_bot_sm\"><b>报告说明:</b></p>");
  Line(out, "<p>1.本报告仅供参考，所有数据应以结算单为准。 </p>");
  Line(out,
       "<p>2.【转让记录】及【交易统计】中的转让盈亏指一个持仓从订立起至转让止之间产生的盈亏；【 "
       "帐户概要】中的转让盈亏只计算持仓在选定范围内的盈亏。如前者与后者之间不相等也可能为正常情况。</p>");
  Line(out, "</div>");
  Line(out, "</div>");
  Line(out, "</div>");
  Line(out, "</body>");
  Line(out, "</html>");
}

std::string WriteWholeReport(const TongJiFlow &flow) {
  const StatisticsTables &t = flow.State().tables;
  // E.g. 10 closes, 5 positions and 2 contracts reserve 16384 + 9000 + 6000 + 5000 = 36384 bytes.
  std::string out;
  // About 900 bytes a close, 1,200 a position and 2,500 a contract.
  out.reserve(16384 + 900 * static_cast<size_t>(t.PingCangMingXi.GetCount()) +
              1200 * static_cast<size_t>(t.ChiCangMingXi.GetCount() + t.ChiCangMingXiJsd.GetCount()) +
              2500 * static_cast<size_t>(t.PingCangTongJi.GetCount()));
  WriteReportHead(flow, out);
  WriteTradeStatistics(flow, out);
  WriteClosingPositions(flow, out);
  WriteCloseRecords(flow, out);
  WriteReportNotes(out);
  return out;
}
