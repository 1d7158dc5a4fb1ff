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

-- One line of a payroll-group import, in the caller's transaction: the
-- receipt number taken from the counter of the branch p_userbranch ("hvx
-- payroll no branch" when it has no row), the run's hold on its list checked and its beat
-- set ("hvx payroll taken" when another run holds the list now), the line's
-- key (a duplicate key when the line was posted already), the policy created
-- (p_tranid NULL) or set to re-joined (p_rejoin 1) by its key, the receipt,
-- and the paid-until date of every row of the number (p_allrows 1) or of
-- that policy row alone; answers the policy row's key and the receipt number.
-- The number is taken here rather than by a statement of its own: a line is
-- one round trip fewer, with the branch row locked first as before.
CREATE PROCEDURE payroll_post(IN p_import BIGINT, IN p_token VARCHAR(32) CHARACTER SET ascii, IN p_linekey VARCHAR(64) CHARACTER SET ascii,
    IN p_lineno INT, IN p_tranid BIGINT, IN p_rejoin INT, IN p_lidno VARCHAR(20) CHARACTER SET utf8mb4,
    IN p_sur VARCHAR(60) CHARACTER SET utf8mb4, IN p_ini VARCHAR(40) CHARACTER SET utf8mb4, IN p_lidtipe INT, IN p_gebdat DATE,
    IN p_idno VARCHAR(20) CHARACTER SET utf8mb4, IN p_sex VARCHAR(4) CHARACTER SET utf8mb4, IN p_start DATE, IN p_initial INT,
    IN p_branch VARCHAR(60) CHARACTER SET utf8mb4, IN p_userbranch VARCHAR(60) CHARACTER SET utf8mb4, IN p_datum DATETIME,
    IN p_bedrag VARCHAR(20) CHARACTER SET utf8mb4, IN p_operator VARCHAR(100) CHARACTER SET utf8mb4, IN p_groupid INT,
    IN p_bettot DATE, IN p_allrows INT, IN p_mac VARCHAR(40) CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_tranid BIGINT DEFAULT p_tranid;
  DECLARE v_kwitno VARCHAR(30) CHARACTER SET utf8mb4;
  UPDATE branch SET nextrec = LAST_INSERT_ID(nextrec) + 1 WHERE branchname = p_userbranch;
  IF ROW_COUNT() = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hvx payroll no branch';
  END IF;
  SET v_kwitno = LAST_INSERT_ID();
  UPDATE payrollimport SET beat = current_timestamp, posted = posted + 1 WHERE tranid = p_import AND runtoken = p_token;
  IF ROW_COUNT() <> 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hvx payroll taken';
  END IF;
  INSERT INTO payrollline (linekey, importid, lineno, lidno, kwitno, posted)
    VALUES (UNHEX(p_linekey), p_import, p_lineno, p_lidno, v_kwitno, current_timestamp);
  IF v_tranid IS NULL THEN
    INSERT INTO lededata (lidno, sur, ini, orgid, lidtipe, gebdat, idno, sex, krediet, bettot, joindat, status, betmet, initialpayment,
                          branch, cardsprinted, troustat, taal, aanstdat, datadr)
      VALUES (p_lidno, p_sur, p_ini, 1, p_lidtipe, p_gebdat, p_idno, p_sex, 0, p_start, p_start, 3, 1, p_initial,
              p_branch, 0, '1', 1, p_start, p_start);
    SET v_tranid = LAST_INSERT_ID();
  ELSEIF p_rejoin = 1 THEN
    UPDATE lededata SET status = 8 WHERE tranid = v_tranid;
  END IF;
  INSERT INTO lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID, Bettot, mac, datemod)
    VALUES (p_lidno, v_kwitno, p_datum, p_bedrag, 'Imported Payment', 1, 9, p_operator, 9, 1, p_groupid, p_bettot, p_mac, current_timestamp);
  IF p_allrows = 1 THEN
    UPDATE lededata SET bettot = p_bettot WHERE lidno = p_lidno;
  ELSE
    UPDATE lededata SET bettot = p_bettot WHERE tranid = v_tranid;
  END IF;
  SELECT v_tranid AS tranid, v_kwitno AS kwitno;
END;
