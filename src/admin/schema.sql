-- The audit trail's archive: rows moved out of accesslog (first tier) and on
-- out of accesslogold (second tier), the date kept to the second.
CREATE TABLE IF NOT EXISTS accesslogold (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  `date` DATETIME NULL,
  member VARCHAR(40) NOT NULL DEFAULT '',
  description TEXT NULL,
  mac VARCHAR(40) NULL,
  PRIMARY KEY (tranid),
  KEY accesslogold_member (member, `date`),
  KEY accesslogold_date (`date`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS accesslogold1 (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  `date` DATETIME NULL,
  member VARCHAR(40) NOT NULL DEFAULT '',
  description TEXT NULL,
  mac VARCHAR(40) NULL,
  PRIMARY KEY (tranid),
  KEY accesslogold1_member (member, `date`),
  KEY accesslogold1_date (`date`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One batch of an archive move, inside the caller's save: the next p_n rows
-- of the tier's source above p_after and below p_bound are locked, copied
-- into the next tier and deleted from the source, the same key range in both
-- statements. A count that differs fails the call (the caller rolls back).
-- Answers moved (0: nothing left), hi (the last record number moved) and the
-- date of that row.
CREATE PROCEDURE accesslog_archive(IN p_tier INT, IN p_after BIGINT, IN p_bound BIGINT, IN p_n INT)
BEGIN
  DECLARE v_hi BIGINT DEFAULT NULL;
  DECLARE v_moved BIGINT DEFAULT 0;
  DECLARE v_gone BIGINT DEFAULT 0;
  DECLARE v_off INT DEFAULT 0;
  DECLARE v_last DATETIME DEFAULT NULL;
  SET v_off = GREATEST(p_n, 1) - 1;
  IF p_tier = 1 THEN
    SELECT MAX(t.tranid) INTO v_hi FROM
      (SELECT tranid FROM accesslog WHERE tranid > p_after AND tranid < p_bound ORDER BY tranid LIMIT p_n) t;
    IF v_hi IS NOT NULL THEN
      SELECT COUNT(*) INTO v_moved FROM accesslog WHERE tranid > p_after AND tranid <= v_hi FOR UPDATE;
      INSERT INTO accesslogold (`user`, `date`, member, description, mac)
        SELECT `User`, `Date`, COALESCE(Member, ''), Description, mac FROM accesslog
        WHERE tranid > p_after AND tranid <= v_hi ORDER BY tranid;
      SET v_moved = ROW_COUNT();
      SELECT `Date` INTO v_last FROM accesslog WHERE tranid = v_hi;
      DELETE FROM accesslog WHERE tranid > p_after AND tranid <= v_hi;
      SET v_gone = ROW_COUNT();
    END IF;
  ELSE
    SELECT MAX(t.tranid) INTO v_hi FROM
      (SELECT tranid FROM accesslogold WHERE tranid > p_after AND tranid < p_bound ORDER BY tranid LIMIT p_n) t;
    IF v_hi IS NOT NULL THEN
      SELECT COUNT(*) INTO v_moved FROM accesslogold WHERE tranid > p_after AND tranid <= v_hi FOR UPDATE;
      INSERT INTO accesslogold1 (`user`, `date`, member, description, mac)
        SELECT `user`, `date`, member, description, mac FROM accesslogold
        WHERE tranid > p_after AND tranid <= v_hi ORDER BY tranid;
      SET v_moved = ROW_COUNT();
      SELECT `date` INTO v_last FROM accesslogold WHERE tranid = v_hi;
      DELETE FROM accesslogold WHERE tranid > p_after AND tranid <= v_hi;
      SET v_gone = ROW_COUNT();
    END IF;
  END IF;
  IF v_gone <> v_moved THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'The archive copied and removed different row counts.';
  END IF;
  SELECT v_moved AS moved, COALESCE(v_hi, 0) AS hi, v_last AS lastdate;
END;

-- The administration tools' own tables and procedures.

-- Mailing list: people to write to, apart from the member records; filled
-- by imports of comma-separated lists, looked at by a condition.
CREATE TABLE IF NOT EXISTS maillist (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  FirstName TEXT NULL,
  LastName TEXT NULL,
  TelHome TEXT NULL,
  TelWork TEXT NULL,
  TelCell TEXT NULL,
  Address1 TEXT NULL,
  Address2 TEXT NULL,
  City TEXT NULL,
  Zip TEXT NULL,
  EMail TEXT NULL,
  IdNo TEXT NULL,
  PRIMARY KEY (tranid),
  KEY maillist_city (City(40)),
  KEY maillist_lastname (LastName(40)),
  KEY maillist_idno (IdNo(20))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Payroll lists run through the imports, one row per list: its kind
-- ('members' or 'dependants'), the payment month and the SHA-256 of its
-- bytes. The run importing it holds it (runtoken), so that a second run of
-- the same list at the same time is refused; beat is the last time the run
-- was heard of, so that a run that ended without saying so is told from one
-- still running.
CREATE TABLE IF NOT EXISTS payrollimport (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  kind VARCHAR(12) NOT NULL,
  month DATE NOT NULL,
  filehash CHAR(64) NOT NULL,
  filename TEXT NULL,
  state VARCHAR(10) NOT NULL DEFAULT 'running',
  started DATETIME NULL,
  finished DATETIME NULL,
  `user` VARCHAR(100) NULL,
  runuser VARCHAR(100) NULL,
  runhost VARCHAR(100) NULL,
  runsince DATETIME NULL,
  runtoken CHAR(32) NULL,
  beat DATETIME NULL,
  posted INT NOT NULL DEFAULT 0,
  resultfile TEXT NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY payrollimport_file (kind, month, filehash)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The payroll lines posted, keyed by the SHA-256 of the import's kind, the
-- payment month and the line as read: a line posted once, from this list or
-- from any copy of it, is never posted again.
CREATE TABLE IF NOT EXISTS payrollline (
  linekey BINARY(32) NOT NULL,
  importid BIGINT NOT NULL,
  lineno INT NOT NULL,
  lidno VARCHAR(20) NULL,
  kwitno VARCHAR(30) NULL,
  posted DATETIME NOT NULL,
  PRIMARY KEY (linekey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A group of payroll lines on its way to payroll_post_group, in the
-- transaction that posts them: written and taken away there, so a row is
-- never seen outside it. tranid 0: the line makes a policy.
CREATE TABLE IF NOT EXISTS payrollstage (
  importid BIGINT NOT NULL,
  lineno INT NOT NULL,
  linekey BINARY(32) NOT NULL,
  tranid BIGINT NOT NULL,
  rejoin INT NOT NULL,
  lidno VARCHAR(20) NOT NULL,
  sur VARCHAR(60) NULL,
  ini VARCHAR(40) NULL,
  lidtipe INT NOT NULL,
  gebdat DATE NULL,
  idno VARCHAR(20) NULL,
  sex VARCHAR(4) NULL,
  initialpayment INT NOT NULL,
  branch VARCHAR(60) NULL,
  bedrag VARCHAR(20) NULL,
  groupid INT NOT NULL,
  allrows INT NOT NULL,
  posted INT NULL,
  policy BIGINT NULL,
  kwitno VARCHAR(30) NULL,
  onlidno VARCHAR(20) NULL,
  onkwitno VARCHAR(30) NULL,
  onposted DATETIME NULL,
  PRIMARY KEY (importid, lineno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A group of payroll-group import lines (the run's payrollstage rows), in
-- the caller's transaction, in line order: the run's hold on its list
-- checked ("hvx payroll taken" when another run holds the list now), the
-- branch p_userbranch's counter locked ("hvx payroll no branch" when it has
-- no row), then for each line its key (a line posted already, by another
-- run meanwhile, is left as it is and where it went is read), its receipt
-- number, the policy created (tranid 0) or set to re-joined (rejoin 1)
-- by its key, the receipt, and the paid-until date of every row of the
-- number (allrows 1) or of that policy row alone. Answers each line: its
-- policy row and receipt number (posted 1), or where it went (posted 0).
CREATE PROCEDURE payroll_post_group(IN p_import BIGINT, IN p_token VARCHAR(32) CHARACTER SET ascii, IN p_start DATE,
    IN p_userbranch VARCHAR(60) CHARACTER SET utf8mb4, IN p_datum DATETIME, IN p_operator VARCHAR(100) CHARACTER SET utf8mb4,
    IN p_bettot DATE, IN p_mac VARCHAR(40) CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_held INT;
  DECLARE v_branches INT;
  DECLARE v_next BIGINT;
  DECLARE v_first BIGINT;
  DECLARE v_done INT DEFAULT 0;
  DECLARE v_dup INT DEFAULT 0;
  DECLARE v_lineno INT;
  DECLARE v_key BINARY(32);
  DECLARE v_tranid BIGINT;
  DECLARE v_rejoin INT;
  DECLARE v_lidno VARCHAR(20) CHARACTER SET utf8mb4;
  DECLARE v_sur VARCHAR(60) CHARACTER SET utf8mb4;
  DECLARE v_ini VARCHAR(40) CHARACTER SET utf8mb4;
  DECLARE v_lidtipe INT;
  DECLARE v_gebdat DATE;
  DECLARE v_idno VARCHAR(20) CHARACTER SET utf8mb4;
  DECLARE v_sex VARCHAR(4) CHARACTER SET utf8mb4;
  DECLARE v_initial INT;
  DECLARE v_branch VARCHAR(60) CHARACTER SET utf8mb4;
  DECLARE v_bedrag VARCHAR(20) CHARACTER SET utf8mb4;
  DECLARE v_groupid INT;
  DECLARE v_allrows INT;
  DECLARE v_kwitno VARCHAR(30) CHARACTER SET utf8mb4;
  DECLARE v_onlidno VARCHAR(20) CHARACTER SET utf8mb4;
  DECLARE v_onkwitno VARCHAR(30) CHARACTER SET utf8mb4;
  DECLARE v_onposted DATETIME;
  DECLARE staged CURSOR FOR
    SELECT lineno, linekey, tranid, rejoin, lidno, sur, ini, lidtipe, gebdat, idno, sex, initialpayment, branch, bedrag, groupid, allrows
      FROM payrollstage WHERE importid = p_import ORDER BY lineno;
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET v_done = 1;
  SELECT COUNT(*) INTO v_held FROM payrollimport WHERE tranid = p_import AND runtoken = p_token FOR UPDATE;
  IF v_held <> 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hvx payroll taken';
  END IF;
  SELECT COUNT(*), MAX(nextrec) INTO v_branches, v_next FROM branch WHERE branchname = p_userbranch FOR UPDATE;
  IF v_branches = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hvx payroll no branch';
  END IF;
  SET v_first = v_next;
  OPEN staged;
  each_line: LOOP
    FETCH staged INTO v_lineno, v_key, v_tranid, v_rejoin, v_lidno, v_sur, v_ini, v_lidtipe, v_gebdat, v_idno, v_sex, v_initial, v_branch,
                     v_bedrag, v_groupid, v_allrows;
    IF v_done = 1 THEN
      LEAVE each_line;
    END IF;
    SET v_dup = 0;
    SET v_kwitno = v_next;
    BEGIN
      DECLARE CONTINUE HANDLER FOR 1062 SET v_dup = 1;
      INSERT INTO payrollline (linekey, importid, lineno, lidno, kwitno, posted)
        VALUES (v_key, p_import, v_lineno, v_lidno, v_kwitno, current_timestamp);
    END;
    IF v_dup = 1 THEN
      SELECT MAX(lidno), MAX(kwitno), MAX(posted) INTO v_onlidno, v_onkwitno, v_onposted
        FROM payrollline WHERE linekey = v_key LOCK IN SHARE MODE;
      UPDATE payrollstage SET posted = 0, onlidno = v_onlidno, onkwitno = v_onkwitno, onposted = v_onposted
       WHERE importid = p_import AND lineno = v_lineno;
    ELSE
      SET v_next = v_next + 1;
      IF v_tranid = 0 THEN
        INSERT INTO lededata (lidno, sur, ini, orgid, lidtipe, gebdat, idno, sex, krediet, bettot, joindat, status, betmet, initialpayment,
                              branch, cardsprinted, troustat, taal, aanstdat, datadr)
          VALUES (v_lidno, v_sur, v_ini, 1, v_lidtipe, v_gebdat, v_idno, v_sex, 0, p_start, p_start, 3, 1, v_initial,
                  v_branch, 0, '1', 1, p_start, p_start);
        SET v_tranid = LAST_INSERT_ID();
      ELSEIF v_rejoin = 1 THEN
        UPDATE lededata SET status = 8 WHERE tranid = v_tranid;
      END IF;
      INSERT INTO lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID, Bettot, mac, datemod)
        VALUES (v_lidno, v_kwitno, p_datum, v_bedrag, 'Imported Payment', 1, 9, p_operator, 9, 1, v_groupid, p_bettot, p_mac, current_timestamp);
      IF v_allrows = 1 THEN
        UPDATE lededata SET bettot = p_bettot WHERE lidno = v_lidno;
      ELSE
        UPDATE lededata SET bettot = p_bettot WHERE tranid = v_tranid;
      END IF;
      UPDATE payrollstage SET posted = 1, policy = v_tranid, kwitno = v_kwitno WHERE importid = p_import AND lineno = v_lineno;
    END IF;
  END LOOP;
  CLOSE staged;
  IF v_next > v_first THEN
    UPDATE branch SET nextrec = v_next WHERE branchname = p_userbranch;
  END IF;
  UPDATE payrollimport SET beat = current_timestamp, posted = posted + (v_next - v_first) WHERE tranid = p_import;
  SELECT lineno, posted, policy, kwitno, onlidno, onkwitno, onposted FROM payrollstage WHERE importid = p_import ORDER BY lineno;
  DELETE FROM payrollstage WHERE importid = p_import;
END;
