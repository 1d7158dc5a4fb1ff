-- The funeral arrangement schedule reads one branch's legs of a week, each
-- leg by its start; the weekly returns read the funerals lowered in a week.
CREATE TABLE IF NOT EXISTS funeral (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY funeral_branch_morttohome (Branch, MortToHome),
  KEY funeral_branch_hometochurch (Branch, HomeToChurch),
  KEY funeral_branch (Branch, ChurchToGrave),
  KEY funeral_lowerdate (LowerDate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The body inventories taken at the branches, one row an inventory; filled
-- outside the program, read whole by the Body Inventory list.
CREATE TABLE IF NOT EXISTS bodyinv (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  Branch VARCHAR(60) NULL,
  `User` VARCHAR(60) NULL,
  `Date` VARCHAR(30) NULL,
  Bod1 TEXT NULL,
  Bod2 TEXT NULL,
  Bod3 TEXT NULL,
  Bod4 TEXT NULL,
  Bod5 TEXT NULL,
  Bod6 TEXT NULL,
  Bod7 TEXT NULL,
  Bod8 TEXT NULL,
  PRIMARY KEY (tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The body, stock and tombstone lists select by these dates; the stocktake's
-- week of funerals by the authorisation date, its receipts by the deceased.
CREATE TABLE IF NOT EXISTS body (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY body_scan1 (scan1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE IF NOT EXISTS stocktake (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY stocktake_datedone (datedone)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE IF NOT EXISTS stocktakedemo (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY stocktakedemo_datedone (datedone)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE IF NOT EXISTS tombstone (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY tombstone_datedeath (DateDeath)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE IF NOT EXISTS funeral (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY funeral_authdate (authdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
