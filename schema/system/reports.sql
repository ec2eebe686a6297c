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
