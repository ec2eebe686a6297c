-- The sample company keeps its own full ledgers: receivables, payables and the bank are worked in the program,
-- so the menus carry the whole month's road (customer payments, supplier invoices, payment processing and the
-- check run, deposits and reconciliation). The bank account has the interest and charges accounts that the
-- account assignments ask of every bank under this configuration, so batch posting runs on a fresh sample.
-- Run after sample_company.sql, which makes the chart, the assignments and the bank.

INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE)
  VALUES (GEN_ID(NEXTUNIID, 1), '4200', 'Bank interest income', 'Income');
INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE)
  VALUES (GEN_ID(NEXTUNIID, 1), '6100', 'Bank charges', 'Expenses');

-- Its cheques are printed on the shipped layout of a cheque with one stub, numbered from 1001.
UPDATE BANKACCS SET GLACCT_INTEREST = '4200', GLACCT_FEES = '6100', CHEQUERTM = 'ch-Check-Stub', BACC_CHECK_STUBS = 1,
  LINESOFPAPER = 18, CHEQUENO = 1001 WHERE BANKCODE = 'CHEQUE';

-- "Legacy Financials": a ledger type other than "M". The assignments count as saved under it.
UPDATE GLSETUP SET LEDGERTYPE = 'G', ML_AR_OPTION = 'F', AA30DONE = 'T', GLMETHODCHGD = 'F';

-- Reports open in their preview, maximized, as the company defaults that the order screen fills in where they
-- are blank would have it; the trial balance and the journals of the month's road are looked at there.
UPDATE SETUP SET SHOWPREV = 'T', MAXPREV = 'T';

-- Suppliers are paid by cheques the check run prints: the payment type's method is one payment processing knows.
UPDATE PAYTYPES SET METHOD = 'PRINT' WHERE PTYPE = 'Cheque';

-- The opening stock came in as beginning balances: its ledger rows are set aside as batch posting's first
-- pre-processing sets beginning balances aside, so that the transactions waiting on a fresh sample are the
-- month's own and the count batch posting shows is what it posts.
UPDATE LEDGERTRANS SET BEGBAL = 'T', TRANSPOSTED = 'T' WHERE TRANSTYPE = 'InventoryAdjustment' AND REFID2 = 'BEGBAL';
