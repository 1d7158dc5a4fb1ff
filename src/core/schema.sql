-- Core tables: operators, the audit trail, branches with their counters,
-- code lists and the installation row.

CREATE TABLE IF NOT EXISTS users (
  tranid INT NOT NULL AUTO_INCREMENT,
  Name VARCHAR(100) NULL,
  Code VARCHAR(50) NULL,
  PassW VARCHAR(255) NULL,
  PrevPassw VARCHAR(255) NULL,
  PrevPassw2 VARCHAR(255) NULL,
  PrevPassw3 VARCHAR(255) NULL,
  Expire DATETIME NULL,
  LidNo VARCHAR(255) NULL,
  Branch VARCHAR(60) NULL,
  UserLock VARCHAR(60) NULL,
  BirthDay DATE NULL,
  role1 VARCHAR(60) NULL,
  role2 VARCHAR(60) NULL,
  LoggedOn VARCHAR(2) NULL,
  LastMac VARCHAR(40) NULL,
  lastlog DATETIME NULL,
  Logout INT NULL,
  traini VARCHAR(100) NULL,
  driver VARCHAR(2) NULL,
  driverex DATE NULL,
  orders VARCHAR(2) NULL,
  insec VARCHAR(10) NULL,
  opsec VARCHAR(10) NULL,
  cashup VARCHAR(30) NULL,
  regremove INT NULL,
  regremdate DATETIME NULL,
  myidea TEXT NULL,
  PRIMARY KEY (tranid),
  KEY users_code (Code),
  KEY users_name (Name),
  KEY users_branch (Branch),
  KEY users_lidno (LidNo(4))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS accesslog (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `User` VARCHAR(100) NULL,
  `Date` DATETIME NULL,
  Member VARCHAR(40) NULL,
  Description TEXT NULL,
  mac VARCHAR(40) NULL,
  PRIMARY KEY (tranid),
  KEY accesslog_member (Member),
  KEY accesslog_date (`Date`),
  KEY accesslog_user (`User`),
  KEY accesslog_description (Description(24))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS branch (
  tranid INT NOT NULL AUTO_INCREMENT,
  branchname VARCHAR(60) NULL,
  BranchTel VARCHAR(60) NULL,
  BranchFax VARCHAR(60) NULL,
  funbr VARCHAR(2) NULL,
  nextmember BIGINT NOT NULL DEFAULT 1,
  nextrec BIGINT NOT NULL DEFAULT 1,
  nextclaim BIGINT NOT NULL DEFAULT 1,
  funrec BIGINT NOT NULL DEFAULT 1,
  funinv BIGINT NOT NULL DEFAULT 1,
  mortno BIGINT NOT NULL DEFAULT 1,
  cardrec BIGINT NOT NULL DEFAULT 1,
  otherrec BIGINT NOT NULL DEFAULT 1,
  nextpostref BIGINT NOT NULL DEFAULT 1,
  tombinv BIGINT NOT NULL DEFAULT 1,
  namend BIGINT NOT NULL DEFAULT 1,
  nextord BIGINT NOT NULL DEFAULT 1,
  nextir BIGINT NOT NULL DEFAULT 1,
  -- The special-order coffin number, one for all branches: text, empty before the first.
  specialord VARCHAR(20) NULL DEFAULT '',
  banklid BIGINT NOT NULL DEFAULT 0,
  bankfun BIGINT NOT NULL DEFAULT 0,
  banknew BIGINT NOT NULL DEFAULT 0,
  bankcard BIGINT NOT NULL DEFAULT 0,
  bankamend BIGINT NOT NULL DEFAULT 0,
  bankleft INT NOT NULL DEFAULT 0,
  -- Counts the row locks taken on a counter that is not written back (the
  -- member counter): the write carries the lock to every node of a cluster.
  claims BIGINT NOT NULL DEFAULT 0,
  PRIMARY KEY (tranid),
  KEY branch_name (branchname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS generics (
  tranid INT NOT NULL AUTO_INCREMENT,
  GenGroupID INT NOT NULL,
  GenericID INT NOT NULL,
  GenericDescriptionENG VARCHAR(255) NULL,
  GenericDescriptionAFR VARCHAR(255) NULL,
  BranchDesc VARCHAR(255) NULL,
  origkey VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY generics_group (GenGroupID, GenericID),
  KEY generics_afr (GenGroupID, GenericDescriptionAFR(60))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS install (
  tranid INT NOT NULL AUTO_INCREMENT,
  LongName VARCHAR(255) NULL,
  inst_naam VARCHAR(255) NULL,
  inst_naam2 VARCHAR(255) NULL,
  inst_tel VARCHAR(60) NULL,
  inst_fax VARCHAR(60) NULL,
  inst_id VARCHAR(60) NULL,
  canrecauth VARCHAR(60) NULL,
  Km_Rate VARCHAR(20) NULL,
  PRIMARY KEY (tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Alarm and safe codes entered at a password change; read only by the
-- "Alarm Codes" panel, never written into the audit trail.
CREATE TABLE IF NOT EXISTS alarmcodes (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `User` VARCHAR(100) NULL,
  Branch VARCHAR(60) NULL,
  Kind VARCHAR(10) NOT NULL,
  Code1 VARCHAR(60) NULL,
  Code2 VARCHAR(60) NULL,
  `Date` DATETIME NULL,
  PRIMARY KEY (tranid),
  KEY alarmcodes_branch (Kind, Branch)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Help pages: one picture each, listed by name.
CREATE TABLE IF NOT EXISTS systemhelp (
  tranid INT NOT NULL AUTO_INCREMENT,
  helpname VARCHAR(100) NULL,
  helpdesc VARCHAR(255) NULL,
  nrpages INT NULL,
  pagesw INT NULL,
  helptext LONGBLOB NULL,
  PRIMARY KEY (tranid),
  KEY systemhelp_name (helpname, helpdesc)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per save that must know whether it happened: written by the save's
-- transaction just before COMMIT, looked for when the answer to COMMIT is lost.
-- made: what a save that commits in its own statement made (a receipt's number).
CREATE TABLE IF NOT EXISTS savekeys (
  savekey CHAR(32) NOT NULL,
  saved DATETIME NOT NULL,
  made VARCHAR(40) NULL,
  PRIMARY KEY (savekey),
  KEY savekeys_saved (saved)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
