-- Premium receipts and the debit- and stop-order details of a member.

CREATE TABLE IF NOT EXISTS lidkwit (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  LIDNO VARCHAR(20) NULL,
  KWITNO VARCHAR(30) NULL,
  DATUM DATETIME NULL,
  BEDRAG VARCHAR(20) NULL,
  DESCR TEXT NULL,
  BETMET INT NULL,
  InitialPayment INT NULL,
  Operator VARCHAR(100) NULL,
  Premium INT NULL,
  OrgID INT NULL,
  GroupID INT NULL,
  InsurerContr INT NULL,
  Bettot DATE NULL,
  II VARCHAR(10) NULL,
  mac VARCHAR(40) NULL,
  datemod DATETIME NULL,
  Payer_Name TEXT NULL,
  Payer_Rel VARCHAR(40) NULL,
  cardused VARCHAR(2) NULL,
  reprint VARCHAR(2) NULL,
  PRIMARY KEY (tranid),
  KEY lidkwit_lidno (LIDNO),
  KEY lidkwit_kwitno (KWITNO),
  KEY lidkwit_operator (Operator, datemod),
  KEY lidkwit_datemod (datemod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS tbldebitorder (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  Rek_Naam TEXT NULL,
  Rek_No VARCHAR(30) NULL,
  Tipe_Rek VARCHAR(20) NULL,
  BankName VARCHAR(60) NULL,
  TakKode VARCHAR(20) NULL,
  Dat1 DATE NULL,
  Kere VARCHAR(20) NULL,
  EmpName1 VARCHAR(60) NULL,
  EmpName2 VARCHAR(60) NULL,
  SalNr VARCHAR(30) NULL,
  PayerName TEXT NULL,
  PayerID VARCHAR(20) NULL,
  StartStop DATE NULL,
  datemod DATETIME NULL,
  PRIMARY KEY (tranid),
  KEY tbldebitorder_lidno (lidno),
  KEY tbldebitorder_rekno (Rek_No),
  KEY tbldebitorder_salnr (SalNr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One-time numbers that authorise a receipt of a wrong amount; "None" while unused.
CREATE TABLE IF NOT EXISTS premauth (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  authno VARCHAR(10) NULL,
  `user` VARCHAR(100) NULL,
  lidno VARCHAR(20) NULL,
  dateused DATETIME NULL,
  amount VARCHAR(20) NULL,
  branch VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY premauth_authno (authno),
  KEY premauth_user (`user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Receipts of the older system, read only.
CREATE TABLE IF NOT EXISTS oldkwit (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  LidNo VARCHAR(20) NULL,
  KwitNo VARCHAR(30) NULL,
  Datum DATETIME NULL,
  Bedrag VARCHAR(20) NULL,
  BetMet INT NULL,
  Descr TEXT NULL,
  Operator VARCHAR(100) NULL,
  BetTot DATE NULL,
  PRIMARY KEY (tranid),
  KEY oldkwit_lidno (LidNo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
