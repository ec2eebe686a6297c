-- The sample company's sales set as its own screens would have left it.

-- The SO Types screen keeps "Use Operations" hidden and off: an order of a type that schedules operations gets
-- no operation of its own, and without one no line can be added to it.
UPDATE JOBTYPE SET USEOPERATION = 'F' WHERE JOBTYPE = 'SO';

-- A customer made on the Customers screen receives statements.
UPDATE CUST SET RSTATE = 'T' WHERE CUSTNAME IN ('Harbour Marine Ltd', 'Northfield Foods');

-- The administrator as the Users screen leaves a user it has shown: with a set-up row, and so with the right to
-- print invoices.
INSERT INTO USETUP (USET_UNAM_UNIQNO, JOBEDIT, CANINVOICE, AUTOLOADJOBS)
  SELECT UNAM_UNIQNO, 'T', 'T', 'F' FROM UNAMES WHERE USERNAME = 'ADMIN'
    AND NOT EXISTS (SELECT 1 FROM USETUP WHERE USET_UNAM_UNIQNO = UNAM_UNIQNO);
