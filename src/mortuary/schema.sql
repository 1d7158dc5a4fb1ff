-- The body register: one row a body received into a funeral branch's
-- mortuary, found by its tag (two letters of the branch and seven digits).
-- The arrangement wizard asks whether a tag is known here.
CREATE TABLE IF NOT EXISTS body (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  bodytag VARCHAR(20) NULL,
  name TEXT NULL,
  idno VARCHAR(20) NULL,
  branch VARCHAR(60) NULL,
  inmort VARCHAR(2) NULL,
  locat TEXT NULL,
  overs TEXT NULL,
  scan1 DATETIME NULL,
  scan2 DATETIME NULL,
  scan3 DATETIME NULL,
  scan4 DATETIME NULL,
  scan5 DATETIME NULL,
  scan6 DATETIME NULL,
  havefun VARCHAR(20) NULL,
  ismember VARCHAR(20) NULL,
  receiptnr VARCHAR(20) NULL DEFAULT 'None',
  transto VARCHAR(20) NULL,
  PRIMARY KEY (tranid),
  KEY body_bodytag (bodytag),
  KEY body_idno (idno),
  KEY body_branch (branch, inmort)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The lowering devices: uses since the last service (lastserv) warn an
-- arrangement's save when a device needs service.
CREATE TABLE IF NOT EXISTS lowerdev (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  devid VARCHAR(40) NULL,
  branch VARCHAR(60) NULL,
  lastserv INT NULL,
  servdate DATE NULL,
  Prevserv DATE NULL,
  PRIMARY KEY (tranid),
  KEY lowerdev_devid (devid),
  KEY lowerdev_branch (branch)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
