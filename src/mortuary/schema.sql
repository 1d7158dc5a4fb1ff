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
  UNIQUE KEY lowerdev_devid (devid),
  KEY lowerdev_branch (branch)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Equipment: the lowering devices above, the mortuary's temperature and
-- utilities readings, and the coffin, lowering-machine and gazebo inspections.
CREATE TABLE IF NOT EXISTS morttemp (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  `date` DATETIME NULL,
  branch VARCHAR(60) NULL,
  temp VARCHAR(20) NULL,
  temptime DATETIME NULL,
  surgep VARCHAR(60) NULL,
  surgeir VARCHAR(60) NULL,
  waterm VARCHAR(30) NULL,
  waterm2 VARCHAR(30) NULL,
  PRIMARY KEY (tranid),
  KEY morttemp_site (branch, temptime)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Coffin inspections: a line per coffin inspected at a branch; items
-- inspected there today drop out of the next list.
CREATE TABLE IF NOT EXISTS coffininsp (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  stockitem VARCHAR(60) NULL,
  description VARCHAR(150) NULL,
  datedone DATETIME NULL,
  cond VARCHAR(60) NULL,
  newstocknr VARCHAR(60) NULL,
  irnr VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY coffininsp_item (stockitem, branch, datedone),
  KEY coffininsp_branch (branch, datedone)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The lowering-machine and gazebo inspections (only inserted) and the
-- gazebos, whose numbers the inspection offers.
CREATE TABLE IF NOT EXISTS lowercheck (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  macnr VARCHAR(40) NULL,
  belt VARCHAR(20) NULL,
  span VARCHAR(20) NULL,
  gree VARCHAR(20) NULL,
  hsta VARCHAR(20) NULL,
  stan VARCHAR(20) NULL,
  curt VARCHAR(20) NULL,
  curu VARCHAR(20) NULL,
  chur VARCHAR(20) NULL,
  wpla VARCHAR(20) NULL,
  wlmb VARCHAR(20) NULL,
  wctb VARCHAR(20) NULL,
  `user` VARCHAR(100) NULL,
  insdate DATETIME NULL,
  branch VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY lowercheck_macnr (macnr, insdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS gazinsp (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  inspdate DATETIME NULL,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  damage1 TEXT NULL,
  damage2 TEXT NULL,
  gaznr VARCHAR(40) NULL,
  rutil VARCHAR(2) NULL,
  PRIMARY KEY (tranid),
  KEY gazinsp_gaznr (gaznr, inspdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS gazebo (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  gaznr VARCHAR(40) NULL,
  PRIMARY KEY (tranid),
  KEY gazebo_gaznr (gaznr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
