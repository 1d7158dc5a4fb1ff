-- Premium receipts: one row per receipt (a cancellation is a second row with
-- the same number and a negative amount).

CREATE TABLE IF NOT EXISTS lidkwit (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  LIDNO VARCHAR(20) NULL,
  KWITNO VARCHAR(30) NULL,
  DATUM DATETIME NULL,
  BEDRAG INT NULL,
  BETMET INT NULL,
  InitialPayment INT NULL,
  Operator VARCHAR(100) NULL,
  Premium INT NULL,
  OrgID INT NULL,
  GroupID INT NULL,
  InsurerContr INT NULL,
  Bettot DATE NULL,
  mac VARCHAR(40) NULL,
  datemod DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (tranid),
  KEY lidkwit_lidno (LIDNO),
  KEY lidkwit_kwitno (KWITNO),
  KEY lidkwit_operator (Operator, datemod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
