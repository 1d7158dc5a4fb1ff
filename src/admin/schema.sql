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
