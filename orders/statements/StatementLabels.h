// The fixed texts the statement parsers and the statistics look for in a
// statement (code page 936). They live in one table so that the units that
// read statements hold no double-byte literal themselves.
#pragma once

struct StatementLabels {
  // Framed layout.
  const char *customerNo;           // customer number label
  const char *customerName;         // customer name label
  const char *customerNameColon;    // the name label with a full-width colon
  const char *customerNoColon;      // the number label with a full-width colon
  const char *tradesTitle;          // start of the trades title
  const char *sectionEnd;           // "|" and the count character
  const char *tradeHeader;          // trade date column
  const char *closesTitle;          // start of the close-details title
  const char *closeHeader;          // close date column
  const char *positionsTitle;       // position summary title
  const char *positionHeader;       // product column
  const char *dateLine;             // date label
  const char *openingBalance;       // opening balance line
  const char *markToMarket;         // position mark-to-market line
  const char *closeProfit;          // close profit line
  const char *pledge;               // first character of the pledge label
  const char *fees;                 // fee line (spaced characters)
  const char *marginInUse;          // margin in use token
  const char *baseMargin;           // base margin token
  const char *deposits;             // deposit line (spaced characters)
  const char *closingBalance;       // closing balance token
  const char *availableFunds;       // available funds token

  // Spaced layout.
  const char *spacedCustomerNo;     // number label with an ASCII colon
  const char *spacedCustomerName;   // name label with an ASCII colon
  const char *spacedTradesTitle;    // trade records title
  const char *spacedSectionEnd;     // count character
  const char *spacedPositionsTitle; // start of the position summary title
  const char *exchangeHeader;       // exchange column
  const char *spacedDateLine;       // date label with two spaces
  const char *spacedDeposits;       // deposit line
  const char *spacedDepositsColon;
  const char *customerEquityColon;
  const char *riskColon;
  const char *spacedFees;           // fee line
  const char *spacedFeesColon;
  const char *marginInUseColon;
  const char *marginCallColon;
  const char *spacedCloseProfit;    // close profit line
  const char *spacedCloseProfitColon;
  const char *deliveryMarginColon;
  const char *previousBalance;      // previous balance line
  const char *todayBalanceColon;
  const char *availableFundsColon;

  // Client-bill layout.
  const char *floatingBill;         // first line of a futures client bill
  const char *billAccountTitle;
  const char *assetAccount;
  const char *billFundsTitle;
  const char *openingEquity;
  const char *openingBalanceBill;
  const char *previousEquity;
  const char *heavyRule;            // box-drawing rule character
  const char *billTradesTitle;
  const char *billTotal;
  const char *billTradeHeader;
  const char *amountColumn;
  const char *billClosesTitle;
  const char *billCloseHeader;
  const char *closeNumberColumn;
  const char *billPositionsTitle;
  const char *tradeNumberColumn;
  const char *commodityColumn;

  // Futures client-bill layout.
  const char *futuresAccountTitle;
  const char *futuresFundsTitle;
  const char *futuresPreviousBalance;
  const char *futuresEndEquity;
  const char *futuresDeposit;
  const char *futuresWithdrawal;
  const char *futuresFees;
  const char *futuresMargin;
  const char *futuresCloseProfit;
  const char *futuresAvailable;
  const char *futuresTradesTitle;

  // Trades and closes.
  const char *openFlag;             // the open character of an offset text
  const char *sellFlag;             // the sell character of a direction
  const char *buyFlag;              // the buy character of a direction
};

// The table of the program.
const StatementLabels &StatementLabelTable();
