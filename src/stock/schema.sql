-- Stock, stocktakes, transfers, order requests and assets.

-- Receipts for money that is neither a premium nor a funeral payment (cash
-- sales, policy-document fees), numbered per branch from otherrec: a receipt
-- is identified by RecNr together with Branch.
CREATE TABLE IF NOT EXISTS otherkwit (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  RecNr VARCHAR(30) NULL,
  RecDate DATETIME NULL,
  RecAmount VARCHAR(20) NULL,
  PaidFor TEXT NULL,
  Comments TEXT NULL,
  `User` VARCHAR(100) NULL,
  DateMod DATETIME NULL,
  Branch VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY otherkwit_branch (Branch, RecNr),
  KEY otherkwit_datemod (DateMod),
  KEY otherkwit_user (`User`, DateMod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
