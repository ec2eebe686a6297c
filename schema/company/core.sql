-- Company database: the objects every area shares.

-- The company's one-row set-up. BUILDNO is the build of the program the database belongs to.
CREATE TABLE SETUP (
  SETUP_ID INTEGER DEFAULT 1 NOT NULL,
  -- 'T' while the work-centre schedule lists inactive work centres too; null reads as 'T'.
  SCP_INCL_INACTIVES CHAR(1),
  BUILDNO VARCHAR(20),
  COMPANY VARCHAR(60),
  FINGERPRINT INTEGER,
  -- The counter of recurring supplier-invoice reference numbers.
  UNIQUENO DOUBLE PRECISION DEFAULT 0,
  -- Decimals read by the decimal settings: unit costs (2 to 6) and inventory quantities; null reads as the default.
  DECIMAL_UNIT_COST INTEGER DEFAULT 4,
  DECIMAL_INV_QTY INTEGER DEFAULT 6,
  -- Decimals of unit prices (2 to 6); null reads as 4.
  DECIMAL_UNIT_PRICE INTEGER DEFAULT 4,
  -- Defaults of jobs, purchase orders and taxes ('T'/'F' flags); CUSTNAME is the customer of make jobs.
  AUTOJOB CHAR(1),
  DEFJOBTYPE VARCHAR(30),
  -- New sales orders: the number prefix of a type without its own, and the type the dialog offers first.
  JOBPREFX VARCHAR(10),
  DEFAULTSALETYPE VARCHAR(30),
  DEFOPERATION VARCHAR(30),
  DEFPOTYPE VARCHAR(30),
  DEFAULTWKC VARCHAR(30),
  CUSTNAME VARCHAR(60),
  PO_RATE DOUBLE PRECISION,
  TAXRATE DOUBLE PRECISION,
  -- 'T': invoices are numbered in sequence.
  DEFAULTINV CHAR(1),
  -- The default payment terms of new customers (CUSTTERMS.DESCRIPT).
  DEFCUSTTERMS VARCHAR(50),
  -- The customer type of new customers (CUSTTYPE.CUSTTYPE).
  DEFCUSTP VARCHAR(8),
  -- Invoice numbers: the prefix, and the number the next invoice gets (0 or null: 1).
  INVPREFX VARCHAR(10),
  NXINVNO DOUBLE PRECISION,
  MARGIN VARCHAR(30),
  -- Whole days an order line's item needs when made to order, bought to order, and to be promised.
  SO_MTODAYS INTEGER,
  SO_BTODAYS INTEGER,
  SO_PROMISEDAYS INTEGER,
  -- The default quote layout; null and -1 read as 0.
  QUOTEOUT INTEGER,
  -- Rows a lookup pop-up reads at a time.
  LOOKUP_PAGE_SIZE INTEGER DEFAULT 20000,
  -- State of the database optimiser: 'F' idle, 'TC'/'TR' running, 'XC'/'XR' stopped before completion.
  DBOPTIMIZER VARCHAR(2) DEFAULT 'F',
  -- 'T': receivables age by due date rather than invoice date.
  AGEDUE CHAR(1),
  -- Print settings of every report: printer dialog first, preview instead of printer, preview maximised, and the
  -- paper that replaces A4 or Letter in reports designed on either (empty: as designed).
  SHOWPDLG CHAR(1),
  SHOWPREV CHAR(1),
  MAXPREV CHAR(1),
  GLOBALPAPERSIZE VARCHAR(30),
  -- Menu activation: the module tree (a node stream) and the names of the menu items switched off, one a line.
  CONFIGMNU1 BLOB SUB_TYPE BINARY,
  CONFIGMNU2 BLOB SUB_TYPE TEXT,
  -- 'T': the main window shows the online-resources panel.
  SHOWDEMO CHAR(1) DEFAULT 'F',
  -- 'T' once the payables conversion has run.
  FIXGLDONE CHAR(1) DEFAULT 'T',
  -- 'T': an administrator's login checks for program updates.
  ADMIN_CHECK_UPDATES CHAR(1) DEFAULT 'F',
  -- 'T': the characteristics of a stock transaction show its average cost.
  SHOWCHARCOST CHAR(1) DEFAULT 'F',
  -- 'T' when the company uses the tax matrix.
  TAXMATRIX CHAR(1) DEFAULT 'F',
  -- The default purchase tax code; 'T' in USEDIMS shows the length, width and constant of job lines;
  -- the item and job cost methods.
  -- The default terms (SUPPTERMS.DESCRIPT) and type of new suppliers.
  DEFSUPPTERMS VARCHAR(50),
  DEFSUPPTP VARCHAR(20),
  DEFETAC VARCHAR(10),
  USEDIMS CHAR(1) DEFAULT 'F',
  COSTMETHOD VARCHAR(10),
  JOBCOSTMETHOD VARCHAR(10),
  -- Tax settings: the default sales tax code, the tax's name and registration number, the sales-tax basis
  -- ('D' unless set) and the tax code of non-taxable shipping.
  DEFJTAC VARCHAR(10),
  TAXNAME VARCHAR(30) DEFAULT 'GST',
  TAXNO VARCHAR(30),
  SALETAXBAS CHAR(1) DEFAULT 'D',
  NONTAXSHIPTAXCODE VARCHAR(10),
  -- The company's address and contact details, and the names its invoices, credits and shipping papers carry.
  ADDR1 VARCHAR(50),
  ADDR2 VARCHAR(50),
  ADDR3 VARCHAR(50),
  ADDSTATE VARCHAR(30),
  ADDCODE VARCHAR(20),
  ADDR4 VARCHAR(50),
  PHONE VARCHAR(15),
  FAX VARCHAR(15),
  WEB VARCHAR(30),
  INVONAME VARCHAR(30),
  CREDNAME VARCHAR(30),
  SHIPAME VARCHAR(30),
  -- Options ('T'/'F'): zero-price lines printed, remittance stub, auto-archive of primary documents, prices
  -- recomputed on copy or customer change, backup offered on exit, line filtering of the order and job form,
  -- warning of bad attachment paths at start-up, routing stages, no automatic scheduling, the news panel, and
  -- closed jobs editable.
  PRINTZO CHAR(1),
  REMIT CHAR(1),
  RAF CHAR(1),
  TSHEETS CHAR(1),
  BACKUPONEXIT CHAR(1),
  JOBDETAILOFF CHAR(1),
  SETUP_WARNBADATTACHMENTS CHAR(1),
  STAGES CHAR(1),
  NOSCHEDULE CHAR(1),
  -- Changed operation dates leave the following operations where they are.
  INDESCHE CHAR(1),
  SHOWNEWS CHAR(1),
  ALLOWEDT CHAR(1),
  -- The profit below which a line is warned about, in percent (MARGIN 'T' margin, 'F' markup).
  WARNING DOUBLE PRECISION,
  -- How many user-defined fields the order and job form shows.
  NOOFADDFIELDS INTEGER DEFAULT 0,
  -- Filled once by the order and job form when null: the price rounding tolerance, the screen the order form
  -- opens on, whether picking is in use, the next service call number and its prefix, whether a delivery and a
  -- job closing need a reason, and the cost method of jobs.
  ROUNDTOL DOUBLE PRECISION,
  ORDERSCREEN VARCHAR(20),
  PICKINUSE CHAR(1),
  NEXTCALLNO DOUBLE PRECISION,
  CALLPREFX VARCHAR(10),
  NEEDDELREAS CHAR(1),
  NEEDJOBCLOSEREASON CHAR(1),
  COSTMETHODJ VARCHAR(10),
  -- The quote letter: header, summary and footer.
  BODY1 BLOB SUB_TYPE TEXT,
  BODY2 VARCHAR(250),
  BODY3 BLOB SUB_TYPE TEXT,
  -- E-mail: the company's address, whether customer and supplier documents go by mail, the document type of
  -- mailed reports (0 RTF, 1 text, 2 spreadsheet, 3 PDF), the default message, and the defaults of users
  -- without a mailbox: option ('1' legacy Exchange, '0' SMTP client), server, port, authentication, SSL / TLS
  -- and time-out in seconds (1 to 300).
  EMAIL VARCHAR(100),
  EMALDOCS VARCHAR(254),
  DFDOCTYP INTEGER,
  EMALMEMO BLOB SUB_TYPE TEXT,
  EXTEMAIL CHAR(1) DEFAULT '0',
  HOSTNAME VARCHAR(50),
  PORT SMALLINT,
  AUTHREQUIRED CHAR(1) DEFAULT 'F',
  EMAILSECURE CHAR(1) DEFAULT 'F',
  EMAILTIMEOUT INTEGER DEFAULT 60,
  -- 'T' when purchase lines show their tax code.
  TAXACT CHAR(1),
  -- 'T': customer statements leave out the invoices paid in full by their up-to date.
  EXCL_PAID_INVCS_AR_STMTS CHAR(1) DEFAULT 'F',
  -- The MRP defaults of the resource planner: the horizon in days and the order policy's name.
  MRPHORIZON INTEGER,
  ORDERPOLICY VARCHAR(30),
  CONSTRAINT PK_SETUP PRIMARY KEY (SETUP_ID)
);

-- The lowest unique number the company's NEXTUNIID generator may hand out (raised to it with a margin at start-up).
CREATE TABLE AUTOREF (
  AUTOREF_ID INTEGER DEFAULT 1 NOT NULL,
  AUTONUM DOUBLE PRECISION,
  CONSTRAINT PK_AUTOREF PRIMARY KEY (AUTOREF_ID)
);

-- System-wide defaults of the company, one row.
CREATE TABLE SYSTEMDEF (
  SYSTEMDEF_ID INTEGER DEFAULT 1 NOT NULL,
  -- Names of the default layouts of the customer statement and the 1099 supplier tax form.
  SYSTEMDEF_CUST_STMT_TEMPLATE VARCHAR(60),
  SYSTEMDEF_1099_TEMPLATE VARCHAR(60),
  -- Defaults of new stock items: make-or-buy ('M' or 'P'), unit of measure, primary and receipt locations.
  ITEMMORP CHAR(1),
  ITEMUM VARCHAR(8),
  LOCATIONI VARCHAR(10),
  LOCATIONR VARCHAR(10),
  -- Item lists with fewer rows than this load them all (and can sort and count them).
  ITEMLIST_MAXSORTREC INTEGER,
  -- The window state the Base Prices screen opens in ("Maximized" or blank).
  SCREENBASEPRICES VARCHAR(20),
  -- The window states of the other main screens ("Maximized" or "Normal").
  SCREENITEM VARCHAR(20),
  SCREENDESC VARCHAR(20),
  SCREENBOM VARCHAR(20),
  SCREENCUST VARCHAR(20),
  SCREENMRPSETTINGS VARCHAR(20),
  SCREENMRP VARCHAR(20),
  SCREENSHOPCTRLPNL VARCHAR(20),
  SCREENJOBCTRLPNL VARCHAR(20),
  SCREENJOBSUBCON VARCHAR(20),
  SCREENJOBSCHEDULE VARCHAR(20),
  SCREENSUPP VARCHAR(20),
  SCREENPO VARCHAR(20),
  SCREENPOSCHEDULE VARCHAR(20),
  SCREENCOA VARCHAR(20),
  SCREENJE VARCHAR(20),
  SCREENASSET VARCHAR(20),
  -- Defaults of new customers, suppliers and purchase-order lines ("Stock", "Descriptor" or "Catalog"), and the
  -- payment types and bank accounts of customer and supplier payments.
  CUSTSTATUS VARCHAR(20),
  SUPPSTATUS VARCHAR(20),
  POLINETYPE VARCHAR(20),
  CUSTPAYTYPE VARCHAR(30),
  CUSTBANKACC VARCHAR(30),
  SUPPPAYTYPE VARCHAR(30),
  SUPPBANKACC VARCHAR(30),
  -- The unit of measure a new descriptor starts with.
  DESCRIPTORUM VARCHAR(10),
  -- 'T': prefilling a job issue takes stock spread over several locations from the primary one.
  ISS_PRIM_PREFILL CHAR(1),
  CONSTRAINT PK_SYSTEMDEF PRIMARY KEY (SYSTEMDEF_ID)
);

-- The configurable field lists of the master pick lists (customers, suppliers, items): FIELDLIST is a comma
-- text of "COLUMN;Caption;" entries; RECBUFFER the row count above which a list stops filtering on the client.
CREATE TABLE MASTERLISTS (
  MASTERLIST VARCHAR(50) NOT NULL,
  FIELDLIST BLOB SUB_TYPE TEXT,
  RECBUFFER INTEGER,
  CONSTRAINT PK_MASTERLISTS PRIMARY KEY (MASTERLIST)
);

-- Session lists: the values a user ticked in a selection screen, one row per value, under a unique number
-- (SESSIONID) that the query joins by; the caller deletes its rows when the query is done.
CREATE TABLE TEMPDATA (
  TEMPDATA_ID BIGINT NOT NULL,
  SESSIONID DOUBLE PRECISION NOT NULL,
  LISTDATA BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_TEMPDATA PRIMARY KEY (TEMPDATA_ID)
);
CREATE INDEX IX_TEMPDATA_SESSIONID ON TEMPDATA (SESSIONID);

-- Unique numbers for row identifiers across all tables.
CREATE GENERATOR NEXTUNIID;

INSERT INTO SETUP (SETUP_ID, BUILDNO) VALUES (1, '769');
INSERT INTO SYSTEMDEF (SYSTEMDEF_ID) VALUES (1);

-- Numbers of the transaction batches of stock postings.
CREATE GENERATOR VYX_BATCH_GEN;

-- Numbers of jobs, purchase orders, stock counts and customer item numbers.
CREATE GENERATOR JOBNO_GEN;
CREATE GENERATOR PONO_GEN;
CREATE GENERATOR STOCKCOUNT_GEN;
CREATE GENERATOR CUST_ITEM_NO_GEN;

-- A yes/no flag as 'T' or 'F'.
CREATE DOMAIN BOOLCHAR AS CHAR(1) DEFAULT 'F';

-- Raised by the rounding and comparison procedures for a scale they cannot work at.
CREATE EXCEPTION EXCEPTION_ROUNDNUM 'Invalid scale parameter sent to RoundNum stored procedure';
CREATE EXCEPTION EXCEPTION_ROUNDNUM2 'Overflow in RoundNum stored procedure';
CREATE EXCEPTION COMPARE_SCALE 'Invalid scale parameter sent to COMPARE_DOUBLES stored procedure';
CREATE EXCEPTION COMPARE_OVERFLOW 'Overflow in COMPARE_DOUBLES stored procedure';

SET TERM ^ ;

-- Compares two amounts at DECIMALS decimals: COMPARE_RESULT is 1 when A is greater, 0 when they are equal at those decimals, -1 when A is smaller. As the program does:
-- amounts more than 1 apart compare as they are; closer ones are scaled by 10^decimals and rounded half away
-- from zero after a nudge of 0.001 away from zero. A null amount counts as 0.
CREATE PROCEDURE COMPARE_AT_DECIMALS (A DOUBLE PRECISION, B DOUBLE PRECISION, DECIMALS INTEGER)
RETURNS (COMPARE_RESULT INTEGER)
AS
DECLARE VARIABLE RA DOUBLE PRECISION;
DECLARE VARIABLE RB DOUBLE PRECISION;
BEGIN
  A = COALESCE(A, 0);
  B = COALESCE(B, 0);
  IF (ABS(A - B) > 1) THEN
    COMPARE_RESULT = SIGN(A - B);
  ELSE
  BEGIN
    RA = SIGN(A) * FLOOR(ABS(A * POWER(10, DECIMALS)) + 0.001 + 0.5);
    RB = SIGN(B) * FLOOR(ABS(B * POWER(10, DECIMALS)) + 0.001 + 0.5);
    COMPARE_RESULT = SIGN(RA - RB);
  END
  SUSPEND;
END^

-- At the company's unit-cost decimals (SETUP.DECIMAL_UNIT_COST, 4 when not set).
CREATE PROCEDURE COMPARE_UNIT_COST (A DOUBLE PRECISION, B DOUBLE PRECISION)
RETURNS (COMPARE_RESULT INTEGER)
AS
DECLARE VARIABLE DECIMALS INTEGER;
BEGIN
  DECIMALS = NULL;
  SELECT FIRST 1 DECIMAL_UNIT_COST FROM SETUP INTO :DECIMALS;
  SELECT COMPARE_RESULT FROM COMPARE_AT_DECIMALS(:A, :B, COALESCE(:DECIMALS, 4)) INTO :COMPARE_RESULT;
  SUSPEND;
END^

-- At the company's inventory-quantity decimals (SETUP.DECIMAL_INV_QTY, 6 when not set).
CREATE PROCEDURE COMPARE_INV_QTY (A DOUBLE PRECISION, B DOUBLE PRECISION)
RETURNS (COMPARE_RESULT INTEGER)
AS
DECLARE VARIABLE DECIMALS INTEGER;
BEGIN
  DECIMALS = NULL;
  SELECT FIRST 1 DECIMAL_INV_QTY FROM SETUP INTO :DECIMALS;
  SELECT COMPARE_RESULT FROM COMPARE_AT_DECIMALS(:A, :B, COALESCE(:DECIMALS, 6)) INTO :COMPARE_RESULT;
  SUSPEND;
END^

-- Compares two numbers at DECIMALS decimals, as COMPARE_AT_DECIMALS does: COMPARE_RESULT 0 when they are
-- equal at those decimals, else 1 or -1 by the sign of A - B. The item master's for-sale tests call it.
-- Numbers less than 1 apart are compared scaled, which needs a scale of 0 or more and scaled values within
-- the 64-bit range.
CREATE PROCEDURE COMPARE_DOUBLES (A DOUBLE PRECISION, B DOUBLE PRECISION, DECIMALS INTEGER)
RETURNS (COMPARE_RESULT INTEGER)
AS
DECLARE VARIABLE D DOUBLE PRECISION;
BEGIN
  D = COALESCE(A, 0) - COALESCE(B, 0);
  IF (D <> 0 AND D > -1 AND D < 1) THEN
  BEGIN
    IF (DECIMALS < 0) THEN EXCEPTION COMPARE_SCALE;
    IF (COALESCE(A, 0) * POWER(10, DECIMALS) > 9223372036854775807 OR
        COALESCE(A, 0) * POWER(10, DECIMALS) < -9223372036854775808 OR
        COALESCE(B, 0) * POWER(10, DECIMALS) > 9223372036854775807 OR
        COALESCE(B, 0) * POWER(10, DECIMALS) < -9223372036854775808) THEN
      EXCEPTION COMPARE_OVERFLOW;
  END
  SELECT COMPARE_RESULT FROM COMPARE_AT_DECIMALS(:A, :B, :DECIMALS) INTO :COMPARE_RESULT;
  SUSPEND;
END^

-- Compares two money amounts at 2 decimals, as COMPARE_AT_DECIMALS does (a null amount counts as 0).
CREATE PROCEDURE COMPARE_CURRENCY (A DOUBLE PRECISION, B DOUBLE PRECISION)
RETURNS (COMPARE_RESULT INTEGER)
AS
BEGIN
  SELECT COMPARE_RESULT FROM COMPARE_AT_DECIMALS(:A, :B, 2) INTO :COMPARE_RESULT;
  SUSPEND;
END^

-- The day of AT_TIME without its time of day; the server's current date when AT_TIME is null.
CREATE PROCEDURE SP_DATE_ONLY (AT_TIME TIMESTAMP)
RETURNS (ONLY_DATE DATE)
AS
BEGIN
  ONLY_DATE = CAST(COALESCE(:AT_TIME, CURRENT_TIMESTAMP) AS DATE);
  SUSPEND;
END^

-- The day of AT_TIME without its time of day; null stays null.
CREATE PROCEDURE SP_DATE_ONLY_NULLOK (AT_TIME TIMESTAMP)
RETURNS (ONLY_DATE DATE)
AS
BEGIN
  ONLY_DATE = CAST(:AT_TIME AS DATE);
  SUSPEND;
END^

-- A fresh unique record number of the company database. It draws from NEXTUNIID, the generator of the row
-- identifiers, so a number it hands out never collides with one drawn by GEN_ID(NEXTUNIID, 1).
-- Session-list rows are written with SESSIONID and LISTDATA only; the row gets its key here.
CREATE TRIGGER TEMPDATA_BI FOR TEMPDATA ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.TEMPDATA_ID IS NULL) THEN NEW.TEMPDATA_ID = GEN_ID(NEXTUNIID, 1);
END^

-- D_RESULT is D_NUM (null as 0) rounded to I_SCALE decimals: scaled up, cast to a 64-bit integer (which
-- rounds half away from zero) and scaled back. A negative scale, or a scaled value outside the 64-bit range,
-- raises its exception rather than giving a wrong number.
CREATE PROCEDURE ROUND_NUM (D_NUM DOUBLE PRECISION, I_SCALE INTEGER)
RETURNS (D_RESULT DOUBLE PRECISION)
AS
DECLARE VARIABLE SCALED DOUBLE PRECISION;
BEGIN
  IF (I_SCALE < 0) THEN EXCEPTION EXCEPTION_ROUNDNUM;
  SCALED = COALESCE(:D_NUM, 0) * POWER(10, :I_SCALE);
  IF (SCALED > 9223372036854775807 OR SCALED < -9223372036854775808) THEN EXCEPTION EXCEPTION_ROUNDNUM2;
  D_RESULT = CAST(SCALED AS BIGINT) / POWER(10, :I_SCALE);
  SUSPEND;
END^

-- D_RESULT is D_VALUE rounded to I_DECIMALS as ROUND_NUM rounds it; a null value stays null.
CREATE PROCEDURE ROUND_NUM_NULLOK (D_VALUE DOUBLE PRECISION, I_DECIMALS INTEGER)
RETURNS (D_RESULT DOUBLE PRECISION)
AS
BEGIN
  IF (D_VALUE IS NULL) THEN
    D_RESULT = NULL;
  ELSE
    SELECT D_RESULT FROM ROUND_NUM(:D_VALUE, :I_DECIMALS) INTO :D_RESULT;
  SUSPEND;
END^

-- NEXT_HIGHER_INT is D_VALUE (null as 0) rounded to I_DECIMALS, then taken up to the next whole number, so
-- that a day count a hair above a whole number from float arithmetic does not add a day.
CREATE PROCEDURE SP_MATH_ROUND_DP_TO_HIGHER_INT (D_VALUE DOUBLE PRECISION, I_DECIMALS INTEGER)
RETURNS (NEXT_HIGHER_INT INTEGER)
AS
DECLARE VARIABLE R DOUBLE PRECISION;
BEGIN
  SELECT D_RESULT FROM ROUND_NUM(:D_VALUE, COALESCE(:I_DECIMALS, 6)) INTO :R;
  NEXT_HIGHER_INT = CEILING(:R);
  SUSPEND;
END^

CREATE PROCEDURE ZNUM2
RETURNS (NEXTUNUMBER DOUBLE PRECISION)
AS
BEGIN
  NEXTUNUMBER = GEN_ID(NEXTUNIID, 1);
END^

-- The ageing buckets of an open amount AGE days old (from the invoice date, AGEBY 'I', or the due date, 'D'):
-- the whole amount goes to one bucket. By due date an amount not yet due (AGE 0 or less) is current; then
-- AGEDAMT_1 up to AGEMAX1 days, AGEDAMT_2 up to AGEMAX2, AGEDAMT_3 up to AGEMAX3 and AGEDAMT_4 beyond.
CREATE PROCEDURE AGING_BUCKETS (AGE INTEGER, AGEBY CHAR(1), AGEMAX1 INTEGER, AGEMAX2 INTEGER, AGEMAX3 INTEGER,
  AMOUNT DOUBLE PRECISION)
RETURNS (AGEDAMT_CURRENT DOUBLE PRECISION, AGEDAMT_1 DOUBLE PRECISION, AGEDAMT_2 DOUBLE PRECISION,
  AGEDAMT_3 DOUBLE PRECISION, AGEDAMT_4 DOUBLE PRECISION)
AS
BEGIN
  AGEDAMT_CURRENT = 0;
  AGEDAMT_1 = 0;
  AGEDAMT_2 = 0;
  AGEDAMT_3 = 0;
  AGEDAMT_4 = 0;
  IF (UPPER(:AGEBY) = 'D' AND :AGE <= 0) THEN AGEDAMT_CURRENT = :AMOUNT;
  ELSE IF (:AGE <= :AGEMAX1) THEN AGEDAMT_1 = :AMOUNT;
  ELSE IF (:AGE <= :AGEMAX2) THEN AGEDAMT_2 = :AMOUNT;
  ELSE IF (:AGE <= :AGEMAX3) THEN AGEDAMT_3 = :AMOUNT;
  ELSE AGEDAMT_4 = :AMOUNT;
END^

SET TERM ; ^
