// Writes the seed corpus of the statement parsers' fuzz target:
// write_statement_seeds <folder> makes <folder>/statement_parsers/ with a
// statement of each layout (the framed one as the simulated broker writes
// it) and a few damaged ones. Each seed is the layout byte and the text.
//
// The texts are written here in UTF-8 and turned into code page 936 when
// the seeds are written (the fuzz build has no GBK execution character set).
#include <iconv.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// UTF-8 to GBK; false when the text does not convert.
bool ToGbk(const std::string &utf8, std::string *gbk) {
  // A descriptor is opened for each call and closed before returning, on success and on failure.
  iconv_t cd = iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // iconv advances a non-const source pointer, so it works on a copy of the input.
  std::string in = utf8;
  // A character that converts never takes more bytes in GBK than in UTF-8: one for ASCII, two for
  // a CJK character that had three. Twice the input plus 16 therefore always leaves room.
  std::string out(in.size() * 2 + 16, '\0');
  char *src = in.data();
  size_t left = in.size();
  char *dst = out.data();
  size_t room = out.size();
  // Success needs both a return other than -1 and all input used up. A malformed sequence or a
  // character outside GBK makes iconv return -1.
  const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) && left == 0;
  iconv_close(cd);
  if (!ok) return false;
  // room is what was left unwritten. For "成交", 6 bytes in give a 28-byte buffer; 4 bytes are
  // written, room is 24 and the result is resized to 4.
  out.resize(out.size() - room);
  *gbk = out;
  return true;
}

// Framed layout: pipe-delimited rows in trade, transfer and position sections, each closed by a
// "|共 N 条|" row. The framed_cut seed cuts at the trade section's closing row.
const char *const kFramed =
    "                    模拟期货  交易结算单\r\n"
    "客户号：8501        客户名称：张三\r\n"
    "日期：20261214\r\n"
    "--------------------------------------------------------------------------------\r\n"
    "资金状况\r\n"
    "期初结存   1000000.00\r\n"
    "出 入 金   5000.00   期末结存   1005046.00   可用资金   911370.00\r\n"
    "手 续 费   14.00   保证金占用   93676.00\r\n"
    "转让盈亏   -20.00   质押金   0.00\r\n"
    "持仓盯市盈亏   5080.00\r\n"
    "\r\n"
    "成交记录\r\n"
    "|成交日期|交易所|品种|合约|买/卖|投/保|成交价|手数|成交额|开平|手续费|平仓盈亏|成交序号|\r\n"
    "|20261214|SHFE|cu|2701|买|投|86010.00|2|860100.00|开|6.00|0.00|1|\r\n"
    "|20261214|DCE|m|2705|卖|投|2999.00|3|89970.00|开|6.00|0.00|2|\r\n"
    "|20261214|DCE|m|2705|买|投|3001.00|1|30010.00|平今|2.00|-20.00|3|\r\n"
    "|共 3 条|\r\n"
    "\r\n"
    "转让明细\r\n"
    "|转让日期|交易所|品种|合约|开仓日期|买/卖|手数|开仓价|昨结算|成交价|转让盈亏|\r\n"
    "|20261214|DCE|m|2705|20261214|买|1|2999.00|2999.00|3001.00|-20.00|\r\n"
    "|共 1 条|\r\n"
    "\r\n"
    "持仓汇总\r\n"
    "|品种|合约|买持仓|买均价|卖持仓|卖均价|昨结算|今结算|持仓盯市盈亏|保证金占用|投/保|\r\n"
    "|cu  |2701|2|86010.00|0|0.00|86000.00|86500.00|4900.00|86500.00|投|\r\n"
    "|m   |2705|0|0.00|2|2999.00|3000.00|2990.00|180.00|7176.00|投|\r\n"
    "|共 2 条|\r\n";

// Spaced layout: colon-labelled fields followed by space-separated rows, with a "共 N 条" line
// closing each section.
const char *const kSpaced =
    "客户号:9001   客户名称:李四\r\n"
    "日  期:20150512\r\n"
    "上日结存: 100000.00   当日结存: 98000.00   可用资金: 60000.00\r\n"
    "出入金: -2000.00   客户权益: 98000.00   风险度: 0.10\r\n"
    "手续费: 35.20   保证金占用: 36000.00   追加保证金: 0.00\r\n"
    "转让盈亏: 500.00   交割保证金: 0.00   追加保证金: 0.00\r\n"
    "成交记录\r\n"
    "20150512 SHFE cu 1507 卖 41250 2 平 825000.00 12.50 投 500.00\r\n"
    "共 1 条\r\n"
    "转让明细\r\n"
    "20150512 SHFE cu 1507 X 卖 41250 20150511 41000 2 41100.75 500.00\r\n"
    "共 1 条\r\n"
    "持仓汇总\r\n"
    "交易所 品种 合约 买持 买均价 卖持 卖均价 昨结 今结 盈亏 辅助 保证金 投保\r\n"
    "SHFE cu 1507 1 41000 0 0 41100 41200 200.00 7.5 18000 投\r\n"
    "共 1 条\r\n";

// Client bill, seeded with layout byte 2: tables under section titles, with "合计" lines closing
// them.
const char *const kClientBill =
    "客户帐单_交易编码   8001\r\n"
    "资产帐号   8001\r\n"
    "资产帐号   客户名称   日期   币种\r\n"
    "-----------------------------------\r\n"
    "8001   张三   20150512   RMB\r\n"
    "客户帐单_资金清单\r\n"
    "期初结存   入金   出金   手续费   平仓盈亏   期末结存   可用资金   浮动盈亏   保证金   风险度\r\n"
    "━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━\r\n"
    "100000.00   0.00   2000.00   35.20   0   98000.00   60000.00   0   36000.00   12.5%\r\n"
    "成交记录\r\n"
    "成交日期   交易所   合约   成交编号   买卖   成交价   手数   成交金额   开平   手续费\r\n"
    "20150512   SHFE   cu1507   T7   卖   41250   2   825000   平   12.5\r\n"
    "合计   2\r\n"
    "转让盈亏单\r\n"
    "转让日期   交易所   合约   转让编号   买卖   成交价   开仓价   手数   昨结算   转让盈亏   投保   开仓日期\r\n"
    "20150512   SHFE   cu1507   T7   卖   41250   41000   2   41100   500   投   20150511\r\n"
    "合计   500\r\n"
    "持仓盈亏单\r\n"
    "商品   买持   买均价   卖持   卖均价   结算价   昨结算   盈亏   保证金\r\n"
    "cu1507   1   41000   0   0   41200   41100   200   18000\r\n"
    "合计\r\n";

// Futures bill, written twice: once with layout byte 2 and once with layout byte 3, so both
// parsers see the same text.
const char *const kFuturesBill =
    "交易结算单（浮动）\r\n"
    "期货客户帐单_交易编码   8002\r\n"
    "资产帐号   8002\r\n"
    "资产帐号   客户名称   日期\r\n"
    "8002   王五   20150513   RMB\r\n"
    "期货客户帐单_资金清单\r\n"
    "━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━━\r\n"
    "上日帐面资金: 100000.00   期末权益: 98000.00\r\n"
    "期间入金: 0.00   期间出金: 2000.00   期间手续费: 35.20\r\n"
    "持仓保证金: 36000.00   浮动转让盈亏: 500.00   可用资金: 60000.00\r\n"
    "-----------------------------------\r\n"
    "成交记录单\r\n"
    "成交日期   交易所   合约   成交编号   买卖   投保   成交价   手数   成交金额   开平   手续费\r\n"
    "20150513   SHFE   cu1507   T9   卖   投   41250   2   825000   平   12.5\r\n"
    "0\r\n"
    "转让盈亏单\r\n"
    "转让日期   交易所   合约   转让编号   买卖   成交价   开仓价   手数   昨结算   转让盈亏\r\n"
    "20150513   SHFE   cu1507   T9   卖   41250   41000   2   41100   500\r\n"
    "0\r\n"
    "持仓盈亏单\r\n"
    "成交编号   商品   买持   买均价   卖持   卖均价   结算价   昨结算   盈亏   保证金\r\n"
    "T1   cu1507   1   41000   0   0   41200   41100   200   18000\r\n"
    "合计\r\n";

// name becomes the file name inside the folder, and layout becomes the file's first byte.
struct Seed {
  const char *name;
  // Written through a char cast, so only 0..255 survive; the seeds use 0 to 3.
  int layout;
  std::string text;  // UTF-8
};

}  // namespace

// Exits with 2 on a wrong argument count, 1 when the folder cannot be made or a seed fails to
// convert or write, and 0 otherwise.
int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_statement_seeds <folder>\n");
    return 2;
  }
  // Given an error_code, create_directories does not throw, and an existing folder is not an
  // error.
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "statement_parsers";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "cannot make %s\n", folder.c_str());
    return 1;
  }
  // Kept as a std::string so the cut seed can use find and substr on it.
  const std::string framed = kFramed;
  // framed_cut keeps everything before "|共 3 条|", so the text ends inside the trade rows with no
  // transfer or position sections. The long-columns seed mixes over-long fields, a line without
  // pipes and a footer without its count; the short-rows seed gives rows with too few fields and
  // labels without values.
  const std::vector<Seed> seeds = {
      {"framed", 0, framed},
      {"spaced", 1, kSpaced},
      {"client_bill", 2, kClientBill},
      {"futures_bill", 2, kFuturesBill},
      {"futures_bill_direct", 3, kFuturesBill},
      // The framed statement cut in the middle of its trade section: the
      // section stays on for the second pass.
      {"framed_cut", 0, framed.substr(0, framed.find("|共 3 条|"))},
      // Over-long columns and a row without its separators.
      {"framed_long_columns", 0,
       "成交\r\n|20261214123456789|SHFEXXXXXXXX|cucucucucucucucucucucucucucucucucu|2701|买卖买卖|投机投机|1|2|3|"
       "开仓开仓|4|5|" + std::string(60, 'N') + "|\r\nno separators at all\r\n|共|\r\n"},
      {"spaced_short_rows", 1, "成交记录\r\n2015 SHFE\r\n共\r\n持仓汇总\r\nSHFE cu\r\n共\r\n日  期:\r\n上日结存:\r\n"},
  };
  // Seeds are converted and written in list order. The first failure returns 1 and leaves the
  // files already written in place.
  for (const Seed &seed : seeds) {
    std::string gbk;
    if (!ToGbk(seed.text, &gbk)) {
      std::fprintf(stderr, "%s: not convertible to GBK\n", seed.name);
      return 1;
    }
    // binary keeps "\r\n" as written, and trunc replaces a seed left by an earlier run.
    std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
    // The layout byte goes first, with no separator before the text.
    out.put(static_cast<char>(seed.layout));
    out << gbk;
    // The stream state covers both the put and the text written after it.
    if (!out) {
      std::fprintf(stderr, "%s: not written\n", seed.name);
      return 1;
    }
  }
  // Double-byte characters whose trail bytes are '|' and '\' inside columns.
  {
    // The header goes through ToGbk, while the columns are appended as raw bytes so they skip the
    // UTF-8 conversion. Lead bytes 0x81 and 0x95 carry the trail bytes 0x7C and 0x5C.
    std::string text;
    ToGbk("成交\r\n|20261214|SHFE|", &text);
    // The text ends on an opened row, "\r\n|", with nothing after the pipe.
    text += "c\x81\x7Cu|27\x95\x5C|\x81\x7C\x81\x7C|\x95\x5C|1|2|3|\x81\x7C|4|5|\x81\x7C|\r\n|";
    std::ofstream out(folder / "framed_trail_bytes", std::ios::binary | std::ios::trunc);
    // Layout byte 0, the framed layout.
    out.put(0);
    out << text;
  }
  return 0;
}
