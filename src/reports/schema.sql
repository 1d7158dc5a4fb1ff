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
