-- System database: saved grid layouts of the data views and analysis grids, shared by every user and company.
-- ANALYSIS_TYPE names the view (its definition's name) or the analysis grid; ANALYSIS_SYSTEM 'T' marks the
-- layouts the update utility ships, 'F' those users save; one layout per type carries ANALYSIS_DEFAULT 'T'.
CREATE TABLE ANALYSIS (
  ANALYSIS_TYPE VARCHAR(60) NOT NULL,
  ANALYSIS_NAME VARCHAR(50) NOT NULL,
  ANALYSIS_TEMPLATE BLOB SUB_TYPE TEXT,
  ANALYSIS_SYSTEM CHAR(1) DEFAULT 'F' NOT NULL,
  ANALYSIS_DEFAULT CHAR(1) DEFAULT 'F',
  ANALYSIS_DATA BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_ANALYSIS PRIMARY KEY (ANALYSIS_TYPE, ANALYSIS_NAME, ANALYSIS_SYSTEM)
);

-- Report templates of the report forms. RTMS_SYSTEM 0 marks the templates the update utility ships (DBREG_ID
-- -1, RTMS_FILENAME the file they came in), 1 those a company made (DBREG_ID that company's register number).
-- REPORTS_ID is the class name of the report form; RTMS_DATA the template text with its printer set-up.
CREATE TABLE RTMS (
  RTMS_ID DOUBLE PRECISION NOT NULL,
  REPORTS_ID VARCHAR(63) NOT NULL,
  RTMS_SYSTEM INTEGER DEFAULT 1 NOT NULL,
  RTMS_NAME VARCHAR(50) NOT NULL,
  DBREG_ID DOUBLE PRECISION DEFAULT -1 NOT NULL,
  RTMS_FILENAME VARCHAR(255),
  RTMS_DATA BLOB SUB_TYPE TEXT,
  CONSTRAINT PK_RTMS PRIMARY KEY (RTMS_ID)
);
CREATE INDEX IX_RTMS_REPORTS_ID ON RTMS (REPORTS_ID);
CREATE INDEX IX_RTMS_DBREG_ID ON RTMS (DBREG_ID);

-- One row per report form, written by the update utility: the file name of its shipped default template.
CREATE TABLE REPORTS (
  REPORTS_ID VARCHAR(63) NOT NULL,
  REPORTS_SYSTEM INTEGER DEFAULT 0,
  REPORTS_DEFAULTFILENAME VARCHAR(255),
  CONSTRAINT PK_REPORTS PRIMARY KEY (REPORTS_ID)
);

-- A company's own choice of default template, at most one per company and report form.
CREATE TABLE RTMDEF (
  RTMS_ID DOUBLE PRECISION NOT NULL,
  DBREG_ID DOUBLE PRECISION NOT NULL
);
CREATE INDEX IX_RTMDEF_DBREG_ID ON RTMDEF (DBREG_ID);

-- The additional-information fields a template asks for before it prints, in ADDINFO_POSITION order (0 up,
-- without gaps); ADDINFO_NAME is the field's name in the "AdditionalInfo" pipeline.
CREATE TABLE ADDINFO (
  ADDINFO_ID DOUBLE PRECISION NOT NULL,
  RTMS_ID DOUBLE PRECISION NOT NULL,
  ADDINFO_NAME VARCHAR(50) NOT NULL,
  ADDINFO_HDR VARCHAR(50),
  ADDINFO_DEFAULT VARCHAR(100),
  ADDINFO_ALLOWBLANK CHAR(1) DEFAULT 'T' NOT NULL,
  ADDINFO_SHOWHDRWHENBLANK CHAR(1) DEFAULT 'F' NOT NULL,
  ADDINFO_POSITION INTEGER NOT NULL,
  CONSTRAINT PK_ADDINFO PRIMARY KEY (ADDINFO_ID)
);
CREATE INDEX IX_ADDINFO_RTMS_ID ON ADDINFO (RTMS_ID);
