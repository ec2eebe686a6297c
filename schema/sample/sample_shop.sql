-- The sample company's shop floor, run after sample_company.sql: the workers who post labour with their shift,
-- the ledger's account classes and groups with the labour and overhead accounts the shop rates are worked out
-- from, the conveyor's drive belt, and the supplier sources of the bought items beside the prices the suppliers
-- quote.

-- ---- workers ------------------------------------------------------------------------------------------

-- One day shift with its lunch break, on the base days the shift times are kept on.
INSERT INTO WORKMASTSHIFT (WMSHIFT_UNID, WMSHIFT_SEQ, WMSHIFT_CODE, WMSHIFT_DESCRIPTION, WMSHIFT_START, WMSHIFT_STOP)
  VALUES (1, 1, 'DAY', 'Day shift', '1899-12-30 07:00:00', '1899-12-30 15:30:00');
INSERT INTO WORKMASTSHIFT_DT (WMSHDT_UNID, WMSHDT_SHIFT_CODE, WMSHDT_START, WMSHDT_STOP, WMSHDT_DESCRIPTION)
  VALUES (1, 'DAY', '1899-12-30 11:30:00', '1899-12-30 12:00:00', 'Lunch');

INSERT INTO EMPLOYTYPE (UNIID, EMTYPE, DESCRIPT) VALUES (GEN_ID(NEXTUNIID, 1), 'WELDER', 'Welder and fabricator');
INSERT INTO EMPLOYTYPE (UNIID, EMTYPE, DESCRIPT) VALUES (GEN_ID(NEXTUNIID, 1), 'ASSEMBLER', 'Assembly and test');
INSERT INTO EMPLOYTYPE (UNIID, EMTYPE, DESCRIPT) VALUES (GEN_ID(NEXTUNIID, 1), 'FINISHER', 'Cutting and painting');

-- Numbered from 1000 as the Workers screen numbers new ones. Their hours are costed at the shop's labour and
-- overhead rates (BOMDEFAULT) times the factors of the work centre they work at.
INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS, EMTYPE, EMPL_SHIFT_CODE, STARTDATE)
  VALUES (GEN_ID(NEXTUNIID, 1), 1000, 'Walsh', 'Kim', 'Active', 'WELDER', 'DAY', DATEADD(-3 YEAR TO CURRENT_DATE));
INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS, EMTYPE, EMPL_SHIFT_CODE, STARTDATE)
  VALUES (GEN_ID(NEXTUNIID, 1), 1001, 'Shah', 'Ravi', 'Active', 'ASSEMBLER', 'DAY', DATEADD(-2 YEAR TO CURRENT_DATE));
INSERT INTO EMPLOYEES (UNIID, EMPLOYEENO, LASTNAME, FIRSTNAME, EMSTATUS, EMTYPE, EMPL_SHIFT_CODE, STARTDATE)
  VALUES (GEN_ID(NEXTUNIID, 1), 1002, 'Costa', 'Ana', 'Active', 'FINISHER', 'DAY', DATEADD(-1 YEAR TO CURRENT_DATE));

-- ---- the chart's classes and groups, and the accounts of labour and overhead ------------------------------

-- Each class gets its "(None)" group from the class's own trigger; the named groups come after it.
INSERT INTO GLACCOUNTCLASS (UNIQNO, ACCOTTYPE, ACCOTCLASS, DESCRIP, PRINTSEQ) SELECT GEN_ID(NEXTUNIID, 1), T, C, C, 1
  FROM (SELECT CAST('Assets' AS VARCHAR(30)) T, CAST('Current Assets' AS VARCHAR(30)) C FROM RDB$DATABASE
        UNION ALL SELECT 'Liabilities', 'Current Liabilities' FROM RDB$DATABASE
        UNION ALL SELECT 'Equity', 'Owners Equity' FROM RDB$DATABASE
        UNION ALL SELECT 'Income', 'Operating Income' FROM RDB$DATABASE
        UNION ALL SELECT 'Cost of Sales', 'Direct Costs' FROM RDB$DATABASE
        UNION ALL SELECT 'Expenses', 'Operating Expenses' FROM RDB$DATABASE);
INSERT INTO ACCTGROUP (CLASS_UNIQNO, GROUPID, DESCRIPTION, PRINTSEQ)
  SELECT C.UNIQNO, G.GROUPID, G.DESCRIPTION, G.SEQ FROM GLACCOUNTCLASS C JOIN (
    SELECT CAST('Current Assets' AS VARCHAR(30)) CLS, CAST('Cash' AS VARCHAR(20)) GROUPID,
      CAST('Cash and bank' AS VARCHAR(50)) DESCRIPTION, 1 SEQ FROM RDB$DATABASE
    UNION ALL SELECT 'Current Assets', 'Receivables', 'Receivables', 2 FROM RDB$DATABASE
    UNION ALL SELECT 'Current Assets', 'Inventory', 'Inventory and work in process', 3 FROM RDB$DATABASE
    UNION ALL SELECT 'Current Liabilities', 'Payables', 'Payables', 1 FROM RDB$DATABASE
    UNION ALL SELECT 'Current Liabilities', 'Taxes', 'Taxes payable', 2 FROM RDB$DATABASE
    UNION ALL SELECT 'Direct Costs', 'Absorbed', 'Absorbed manufacturing costs', 1 FROM RDB$DATABASE
    UNION ALL SELECT 'Direct Costs', 'Labor', 'Direct labour', 2 FROM RDB$DATABASE
    UNION ALL SELECT 'Direct Costs', 'Overhead', 'Manufacturing overhead', 3 FROM RDB$DATABASE) G
  ON G.CLS = C.ACCOTCLASS;

-- What the shop pays for its labour and overhead is booked here; the shop rates divide it by the hours worked.
INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE)
  VALUES (GEN_ID(NEXTUNIID, 1), '5300', 'Direct labour wages', 'Cost of Sales');
INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE)
  VALUES (GEN_ID(NEXTUNIID, 1), '5400', 'Factory overhead', 'Cost of Sales');

UPDATE GLSTRUCTURE SET ACCT_CLASS = CASE ACCT_TYPE
    WHEN 'Assets' THEN 'Current Assets' WHEN 'Liabilities' THEN 'Current Liabilities' WHEN 'Equity' THEN 'Owners Equity'
    WHEN 'Income' THEN 'Operating Income' WHEN 'Cost of Sales' THEN 'Direct Costs' ELSE 'Operating Expenses' END,
  ACCT_GROUP = CASE FULL_ACCOUNT
    WHEN '1000' THEN 'Cash' WHEN '1100' THEN 'Receivables' WHEN '1200' THEN 'Inventory' WHEN '1210' THEN 'Inventory'
    WHEN '1220' THEN 'Inventory' WHEN '1230' THEN 'Inventory' WHEN '2000' THEN 'Payables' WHEN '2200' THEN 'Payables'
    WHEN '2100' THEN 'Taxes' WHEN '5100' THEN 'Absorbed' WHEN '5300' THEN 'Labor' WHEN '5400' THEN 'Overhead'
    ELSE '(None)' END;

INSERT INTO LABOR_ACCTS (FULL_ACCOUNT) VALUES ('5300');
INSERT INTO OVERHEAD_ACCTS (FULL_ACCOUNT) VALUES ('5400');

-- ---- the conveyor's drive belt --------------------------------------------------------------------------

-- A bought belt, one to each conveyor, fitted at assembly; the store holds 95.
INSERT INTO ITEM (ITEMCODE, DESCRIPT, CATEGORY, UOM, MORP, PRICE, COST, LOCATION, LOCATIONR, TAXGRP, LEADTIME, ROL, ROQ,
  ITEMSTATUS, SUPPLIER, CREATEDATE)
  VALUES ('BELT-50', 'Drive belt 50 mm', 'PARTS', 'EA', 'P', 21, 8.4, 'MAIN', 'MAIN', 'STD', 7, 20, 100, 'Active',
  'Acme Bearings', CURRENT_DATE);
INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, CHANGEDATE)
  SELECT GEN_ID(NEXTUNIID, 1), ITEMCODE, PRICE, CURRENT_DATE FROM ITEM WHERE ITEMCODE = 'BELT-50';
INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, DAT_, TYPES, REFERENCE, QTY, COST, QTYONHAND, AVGCOST)
  VALUES (GEN_ID(NEXTUNIID, 1), 'BELT-50', 'MAIN', CURRENT_DATE, 'BEGBAL', 'Beginning Balance', 95, 8.4, 95, 8.4);
UPDATE ITEM SET QTYONHAND = 95, AVGCOST = 8.4, LASTCOST = 8.4 WHERE ITEMCODE = 'BELT-50';
-- Its opening stock is a beginning balance the ledger already holds, as the other items' are.
UPDATE LEDGERTRANS SET BEGBAL = 'T', TRANSPOSTED = 'T' WHERE TRANSTYPE = 'InventoryAdjustment' AND REFID2 = 'BEGBAL';
INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, PERBASE, FROMDATE, USEFORMULA, NOTE)
  VALUES (GEN_ID(NEXTUNIID, 1), 'Acme Bearings', 'BELT-50', 8.4, 0, DATEADD(-1 MONTH TO CURRENT_DATE), 'F', 'List price');
INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, QTY, USAGE, UOM, STAGEID, INOUT, LINNO,
  DESCRIPT, DESCTYPE, FIXORVAR, SCRPERCE, COSTRATIO)
  SELECT GEN_ID(NEXTUNIID, 1), M.BOMMNO, M.PITEMCODE, 'STD', I.ITEMCODE, 'S', 1, 1, I.UOM, '20 ASSY', 'Input', 8,
    I.DESCRIPT, 'Stock', 'V', 0, 0
  FROM BOMMASTER M JOIN ITEM I ON I.ITEMCODE = 'BELT-50' WHERE M.PITEMCODE = 'CONV-1M' AND M.METHOD = 'STD';

-- ---- supplier sources of the bought items --------------------------------------------------------------

-- Each bought item is sourced from its default supplier, under the supplier's own part number, in the item's
-- unit; the price of each source is the supplier's list price (SUPPITEM) the company file already holds.
INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, DESCRIPT, UOM, XQTY)
  SELECT GEN_ID(NEXTUNIID, 1), I.ITEMCODE, 'Supplier', I.SUPPLIER,
    CASE WHEN I.SUPPLIER = 'Acme Bearings' THEN 'AB-' ELSE 'SW-' END || I.ITEMCODE, I.DESCRIPT, I.UOM, 1
  FROM ITEM I WHERE I.SUPPLIER IS NOT NULL;
-- The bar and the bolts can be had from the other supplier too, a little dearer.
INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, DESCRIPT, UOM, XQTY)
  SELECT GEN_ID(NEXTUNIID, 1), I.ITEMCODE, 'Supplier', S.SUPPNAME,
    CASE WHEN S.SUPPNAME = 'Acme Bearings' THEN 'AB-' ELSE 'SW-' END || I.ITEMCODE, I.DESCRIPT, I.UOM, 1
  FROM ITEM I JOIN SUPPLIER S ON S.SUPPNAME <> I.SUPPLIER WHERE I.ITEMCODE IN ('STEEL-20', 'BOLT-M8');
INSERT INTO SUPPITEM (ID, ASUPP, AITEM, FIXPRICE, PERBASE, FROMDATE, USEFORMULA, NOTE)
  SELECT GEN_ID(NEXTUNIID, 1), X.CORSNAME, X.LINKCODE, I.COST * 1.1, 0, DATEADD(-1 MONTH TO CURRENT_DATE), 'F',
    'List price'
  FROM XITEMCODES X JOIN ITEM I ON I.ITEMCODE = X.LINKCODE
  WHERE X.XTYPE = 'Supplier' AND X.CORSNAME <> I.SUPPLIER;

-- ---- user-defined fields -------------------------------------------------------------------------------

-- One row for each module whose records carry user-defined fields, none in use yet: the User-Defined Fields
-- screen lists the modules, and a company gives a module its fields there.
INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS) VALUES ('Customers', 0);
INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS) VALUES ('Suppliers', 0);
INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS) VALUES ('Items', 0);
INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS) VALUES ('Jobs', 0);
INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS) VALUES ('Service', 0);
