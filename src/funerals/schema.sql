-- Funeral, tombstone and coffin or flower receipts. The branch deposits read
-- them by branch and key; the amount is text as the receipt took it (rands,
-- with or without a decimal part after "." or ",").
CREATE TABLE IF NOT EXISTS funrec (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  branch VARCHAR(60) NULL,
  datemod DATETIME NULL DEFAULT current_timestamp(),
  recnr VARCHAR(30) NULL,
  amount VARCHAR(30) NULL,
  PRIMARY KEY (tranid),
  KEY funrec_branch (branch, tranid),
  KEY funrec_recnr (recnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
