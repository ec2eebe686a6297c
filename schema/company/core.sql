-- Company database: the objects every area shares.

-- The company's one-row set-up. BUILDNO is the build of the program the database belongs to.
CREATE TABLE SETUP (
  SETUP_ID INTEGER DEFAULT 1 NOT NULL,
  BUILDNO VARCHAR(20),
  COMPANY VARCHAR(60),
  FINGERPRINT INTEGER,
  CONSTRAINT PK_SETUP PRIMARY KEY (SETUP_ID)
);

-- System-wide defaults of the company, one row.
CREATE TABLE SYSTEMDEF (
  SYSTEMDEF_ID INTEGER DEFAULT 1 NOT NULL,
  CONSTRAINT PK_SYSTEMDEF PRIMARY KEY (SYSTEMDEF_ID)
);

-- Unique numbers for row identifiers across all tables.
CREATE GENERATOR NEXTUNIID;

INSERT INTO SETUP (SETUP_ID, BUILDNO) VALUES (1, '768');
INSERT INTO SYSTEMDEF (SYSTEMDEF_ID) VALUES (1);
