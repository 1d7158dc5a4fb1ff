-- The body register: one row a body received into a funeral branch's
-- mortuary, found by its tag (two letters of the branch and seven digits).
-- The arrangement wizard asks whether a tag is known here. A tag is on file
-- once: registering it again is refused.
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
  UNIQUE KEY body_tagonce (bodytag),
  KEY body_idno (idno),
  KEY body_branch (branch, inmort),
  KEY body_inmort (inmort, bodytag),
  KEY body_name (name(40)),
  KEY body_mortscan (branch, scan1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A body taken out of the mortuary (p_to 'N') or put back ('Y'), from the
-- state the operator saw (p_from): the row is locked and read, the next free
-- scan slot (empty or before 2007) stamped, the audit row (p_audit, when
-- given) and the save key (with the slot) written, and it commits. The
-- answer is one row: outcome 'done' with slot and at; or nothing written and
-- why: 'gone', 'elsewhere' (inmort is no longer p_from, as found) or 'full'.
CREATE PROCEDURE body_move(IN p_key CHAR(32), IN p_tranid BIGINT, IN p_from VARCHAR(2), IN p_to VARCHAR(2),
    IN p_user TEXT, IN p_member TEXT, IN p_audit TEXT, IN p_mac TEXT)
BEGIN
  DECLARE v_n INT;
  DECLARE v_in VARCHAR(2);
  DECLARE v_slot INT;
  DECLARE v_now DATETIME;
  DECLARE s1, s2, s3, s4, s5, s6 DATETIME;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  SELECT COUNT(*), MAX(inmort), MAX(scan1), MAX(scan2), MAX(scan3), MAX(scan4), MAX(scan5), MAX(scan6)
    INTO v_n, v_in, s1, s2, s3, s4, s5, s6 FROM body WHERE tranid = p_tranid FOR UPDATE;
  SET v_slot = CASE
    WHEN s1 IS NULL OR YEAR(s1) < 2007 THEN 1
    WHEN s2 IS NULL OR YEAR(s2) < 2007 THEN 2
    WHEN s3 IS NULL OR YEAR(s3) < 2007 THEN 3
    WHEN s4 IS NULL OR YEAR(s4) < 2007 THEN 4
    WHEN s5 IS NULL OR YEAR(s5) < 2007 THEN 5
    WHEN s6 IS NULL OR YEAR(s6) < 2007 THEN 6
    ELSE 0 END;
  IF v_n = 0 OR NOT (v_in <=> p_from) OR v_slot = 0 THEN
    ROLLBACK;
    SELECT IF(v_n = 0, 'gone', IF(v_in <=> p_from, 'full', 'elsewhere')) AS outcome, 0 AS slot,
      CAST(NULL AS DATETIME) AS `at`, v_in AS inmort;
  ELSE
    SET v_now = NOW();
    UPDATE body SET inmort = p_to,
      scan1 = IF(v_slot = 1, v_now, scan1), scan2 = IF(v_slot = 2, v_now, scan2), scan3 = IF(v_slot = 3, v_now, scan3),
      scan4 = IF(v_slot = 4, v_now, scan4), scan5 = IF(v_slot = 5, v_now, scan5), scan6 = IF(v_slot = 6, v_now, scan6)
      WHERE tranid = p_tranid;
    IF p_audit IS NOT NULL THEN
      INSERT INTO accesslog (`User`, `Date`, Member, Description, mac) VALUES (p_user, v_now, p_member, p_audit, p_mac);
    END IF;
    INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, v_now, v_slot);
    COMMIT;
    SELECT 'done' AS outcome, v_slot AS slot, v_now AS `at`, p_to AS inmort;
  END IF;
END;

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

-- Standby generators. Rows of generat are made outside the program; the
-- program keeps the totals, the run under way, the safety sign-offs and the
-- authorisation counter. Totals are whole numbers changed by increments.
CREATE TABLE IF NOT EXISTS generat (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  assetnr VARCHAR(40) NULL,
  branch VARCHAR(60) NULL,
  fuelatbr INT NULL,
  fuelingen INT NULL,
  runmin INT NULL,
  laststart DATETIME NULL,
  lastnote TEXT NULL,
  lastuser TEXT NULL,
  lastir TEXT NULL,
  irnr2 TEXT NULL,
  sauser TEXT NULL,
  satime DATETIME NULL,
  sawuser TEXT NULL,
  sawtime DATETIME NULL,
  manconf VARCHAR(100) NULL,
  manconftime DATETIME NULL,
  nextauth INT NULL,
  lastinsp DATETIME NULL,
  nextserv TEXT NULL,
  servdate DATE NULL,
  PRIMARY KEY (tranid),
  KEY generat_assetnr (assetnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The generators' event log: runs, fuel movements, delivery plans and fuel
-- exchange requests (genwhat); never deleted. A generator has one open
-- delivery plan at most: openplan holds its number while the plan is open.
CREATE TABLE IF NOT EXISTS genevent (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  generat BIGINT NULL,
  genwhat VARCHAR(12) NULL,
  starttime DATETIME NULL,
  endtime DATETIME NULL,
  gennote TEXT NULL,
  curtime DATETIME NULL,
  genuser VARCHAR(100) NULL,
  avrun INT NULL,
  quan VARCHAR(20) NULL,
  irnr TEXT NULL,
  endauth TEXT NULL,
  irnr2 TEXT NULL,
  sauser TEXT NULL,
  satime DATETIME NULL,
  sawuser TEXT NULL,
  sawtime DATETIME NULL,
  safeuser TEXT NULL,
  safedate DATETIME NULL,
  smuser TEXT NULL,
  smdate DATETIME NULL,
  appr VARCHAR(5) NULL,
  echdone VARCHAR(5) NULL,
  deluser TEXT NULL,
  openplan BIGINT AS (if(genwhat = 'FUEL PLAN' and endtime < '1971-01-01', generat, NULL)) STORED,
  PRIMARY KEY (tranid),
  UNIQUE KEY genevent_openplan (openplan),
  KEY genevent_list (generat, starttime),
  KEY genevent_what (generat, genwhat)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Services and repairs of a generator, with up to ten parts.
CREATE TABLE IF NOT EXISTS genserv (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  servrep VARCHAR(4) NULL,
  generat BIGINT NULL,
  servdate DATE NULL,
  servby TEXT NULL,
  loangen TEXT NULL,
  retdate DATE NULL,
  `user` TEXT NULL,
  donedate DATETIME NULL,
  part1 TEXT NULL, am1 TEXT NULL,
  part2 TEXT NULL, am2 TEXT NULL,
  part3 TEXT NULL, am3 TEXT NULL,
  part4 TEXT NULL, am4 TEXT NULL,
  part5 TEXT NULL, am5 TEXT NULL,
  part6 TEXT NULL, am6 TEXT NULL,
  part7 TEXT NULL, am7 TEXT NULL,
  part8 TEXT NULL, am8 TEXT NULL,
  part9 TEXT NULL, am9 TEXT NULL,
  part10 TEXT NULL, am10 TEXT NULL,
  runmin INT NULL,
  PRIMARY KEY (tranid),
  KEY genserv_generat (generat)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Inspections of a generator, with the problems found.
CREATE TABLE IF NOT EXISTS geninsp (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  generat BIGINT NULL,
  inswho TEXT NULL,
  inswhen DATETIME NULL,
  inswhat TEXT NULL,
  fuel TEXT NULL,
  PRIMARY KEY (tranid),
  KEY geninsp_generat (generat)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The end of a generator's run in one round trip of the caller's save: the
-- minutes added, the run no longer under way, the "RUN" event with the
-- average from the totals as they now stand (none while no fuel was put in)
-- and the safety sign-offs of the start; answers the generator row.
CREATE PROCEDURE gen_run_end(IN p_gen BIGINT, IN p_minutes INT, IN p_start DATETIME, IN p_end DATETIME, IN p_note TEXT,
    IN p_user VARCHAR(100), IN p_auth TEXT, IN p_endauth TEXT, IN p_ir TEXT)
BEGIN
  UPDATE generat SET runmin = COALESCE(runmin, 0) + p_minutes, laststart = '1970-01-01', manconf = 'N', irnr2 = p_ir
    WHERE tranid = p_gen;
  INSERT INTO genevent (generat, genwhat, starttime, endtime, gennote, curtime, genuser, avrun, irnr, endauth, irnr2,
      sauser, satime, sawuser, sawtime)
    SELECT tranid, 'RUN', p_start, p_end, p_note, current_timestamp, p_user, IF(fuelingen > 0, runmin DIV fuelingen, NULL),
      p_auth, p_endauth, p_ir, sauser, satime, sawuser, sawtime
    FROM generat WHERE tranid = p_gen;
  SELECT * FROM generat WHERE tranid = p_gen;
END;

-- A fuel movement in one round trip of the caller's save: its event, and the
-- totals changed by the litres (put in, at the branch); answers the generator row.
CREATE PROCEDURE gen_fuel(IN p_gen BIGINT, IN p_what VARCHAR(12), IN p_quan VARCHAR(20), IN p_when DATETIME,
    IN p_user VARCHAR(100), IN p_in INT, IN p_branch INT)
BEGIN
  INSERT INTO genevent (generat, genwhat, quan, starttime, curtime, genuser)
    VALUES (p_gen, p_what, p_quan, p_when, current_timestamp, p_user);
  UPDATE generat SET fuelingen = IF(p_in = 0, fuelingen, COALESCE(fuelingen, 0) + p_in),
      fuelatbr = IF(p_branch = 0, fuelatbr, COALESCE(fuelatbr, 0) + p_branch)
    WHERE tranid = p_gen;
  SELECT * FROM generat WHERE tranid = p_gen;
END;
