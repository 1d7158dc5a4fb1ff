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
  KEY lowerdev_devid (devid),
  KEY lowerdev_branch (branch)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
