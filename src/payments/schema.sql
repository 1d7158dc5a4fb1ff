-- Premium receipts and the debit- and stop-order details of a member.

CREATE TABLE IF NOT EXISTS lidkwit (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  LIDNO VARCHAR(20) NULL,
  KWITNO VARCHAR(30) NULL,
  DATUM DATETIME NULL,
  BEDRAG VARCHAR(20) NULL,
  DESCR TEXT NULL,
  BETMET INT NULL,
  InitialPayment INT NULL,
  Operator VARCHAR(100) NULL,
  Premium INT NULL,
  OrgID INT NULL,
  GroupID INT NULL,
  InsurerContr INT NULL,
  Bettot DATE NULL,
  II VARCHAR(10) NULL,
  mac VARCHAR(40) NULL,
  datemod DATETIME NULL,
  Payer_Name TEXT NULL,
  Payer_Rel VARCHAR(40) NULL,
  cardused VARCHAR(2) NULL,
  discount VARCHAR(20) NULL,
  reprint VARCHAR(2) NULL,
  PRIMARY KEY (tranid),
  KEY lidkwit_datum (DATUM),
  KEY lidkwit_descr (DESCR(16), DATUM),
  KEY lidkwit_lidno (LIDNO),
  KEY lidkwit_lidno_datum (LIDNO, DATUM),
  KEY lidkwit_kwitno (KWITNO),
  KEY lidkwit_operator (Operator, datemod),
  KEY lidkwit_operator_datum (Operator, DATUM),
  KEY lidkwit_datemod (datemod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per member number: the debit-order bank details and the
-- stop-order payroll details share it; each save writes the part its payment
-- method uses.
CREATE TABLE IF NOT EXISTS tbldebitorder (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  Rek_Naam TEXT NULL,
  Rek_No VARCHAR(30) NULL,
  Tipe_Rek VARCHAR(20) NULL,
  BankName TEXT NULL,
  TakKode VARCHAR(20) NULL,
  Dat1 DATE NULL,
  Kere TEXT NULL,
  EmpName1 TEXT NULL,
  EmpName2 TEXT NULL,
  SalNr VARCHAR(30) NULL,
  PayerName TEXT NULL,
  PayerID VARCHAR(20) NULL,
  StartStop DATE NULL,
  datemod DATETIME NULL,
  PRIMARY KEY (tranid),
  KEY tbldebitorder_lidno (lidno),
  KEY tbldebitorder_rekno (Rek_No),
  KEY tbldebitorder_salnr (SalNr),
  KEY tbldebitorder_dat1 (Dat1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One-time numbers that authorise a receipt of a wrong amount; "None" while unused.
CREATE TABLE IF NOT EXISTS premauth (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  authno VARCHAR(10) NULL,
  `user` VARCHAR(100) NULL,
  lidno VARCHAR(20) NULL,
  dateused DATETIME NULL,
  amount VARCHAR(20) NULL,
  branch VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY premauth_number (authno),
  KEY premauth_user (`user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Receipts of the older system, read only.
CREATE TABLE IF NOT EXISTS oldkwit (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  LidNo VARCHAR(20) NULL,
  KwitNo VARCHAR(30) NULL,
  Datum DATETIME NULL,
  Bedrag VARCHAR(20) NULL,
  BetMet INT NULL,
  Descr TEXT NULL,
  Operator VARCHAR(100) NULL,
  BetTot DATE NULL,
  PRIMARY KEY (tranid),
  KEY oldkwit_lidno (LidNo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Payment files imported, one row per file and kind, so that a file is posted
-- once; linesdone moves with the lines' own transactions, so a run that
-- stopped can be continued where it stopped. filehash is of the file's
-- payments (the same whatever its line ends, headings and blank lines),
-- filebytes of the copy last read; beat is the last time a run saved lines,
-- so a run that stopped without saying so is told from one still running.
CREATE TABLE IF NOT EXISTS payimport (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  kind VARCHAR(40) NOT NULL,
  filehash CHAR(64) NOT NULL,
  filebytes CHAR(64) NULL,
  filename TEXT NULL,
  filelines INT NOT NULL DEFAULT 0,
  linesdone INT NOT NULL DEFAULT 0,
  state VARCHAR(10) NOT NULL DEFAULT 'running',
  started DATETIME NULL,
  finished DATETIME NULL,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  mac VARCHAR(40) NULL,
  success INT NOT NULL DEFAULT 0,
  unpaid INT NOT NULL DEFAULT 0,
  notfound INT NOT NULL DEFAULT 0,
  notcorrect INT NOT NULL DEFAULT 0,
  notsaved INT NOT NULL DEFAULT 0,
  repeated INT NOT NULL DEFAULT 0,
  notread INT NOT NULL DEFAULT 0,
  resultfile TEXT NULL,
  runuser VARCHAR(100) NULL,
  runhost VARCHAR(100) NULL,
  runsince DATETIME NULL,
  beat DATETIME NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY payimport_file (kind, filehash)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The payment lines an import posted, by the line's key (the SHA-256 of the kind and
-- the line as written), so that the same payment sent again in another file is
-- refused line by line.
CREATE TABLE IF NOT EXISTS payimportline (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  linekey BINARY(32) NOT NULL,
  importid BIGINT NOT NULL,
  lineno INT NOT NULL,
  lidno VARCHAR(20) NULL,
  amount VARCHAR(20) NULL,
  posted DATETIME NOT NULL,
  PRIMARY KEY (tranid),
  KEY payimportline_key (linekey)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A group of an import's lines as it went into the result file: its verdict
-- lines (a JSON list; receipt numbers as offsets from `first`) and counts,
-- written in the group's own transaction. The run deletes them once its
-- result file holding them is in place; those left were posted by a run that
-- never learnt so (its COMMIT's answer lost, the server gone) or never put
-- its result file in place, and the next run of the import writes them into
-- its own result file.
CREATE TABLE IF NOT EXISTS payimportgroup (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  importid BIGINT NOT NULL,
  linesto INT NOT NULL,
  first BIGINT NULL,
  counts VARCHAR(200) NOT NULL,
  verdicts LONGTEXT NOT NULL,
  PRIMARY KEY (tranid),
  KEY payimportgroup_import (importid, tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Branch bank deposits: what came in since the branch's previous deposit.
-- Totals are text as the deposit slip shows them.
CREATE TABLE IF NOT EXISTS banki (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  datedone DATETIME NULL,
  firstrec VARCHAR(30) NULL,
  lastrec VARCHAR(30) NULL,
  memtot VARCHAR(20) NULL,
  funrec TEXT NULL,
  funtot VARCHAR(20) NULL,
  newmem TEXT NULL,
  newmemtot VARCHAR(20) NULL,
  cards TEXT NULL,
  cardstot VARCHAR(20) NULL,
  banktot VARCHAR(20) NULL,
  bankleft INT NULL,
  bankname VARCHAR(60) NULL,
  amenddet TEXT NULL,
  amendam VARCHAR(20) NULL,
  status VARCHAR(20) NULL,
  donewho VARCHAR(100) NULL,
  donedate DATETIME NULL,
  notes TEXT NULL,
  PRIMARY KEY (tranid),
  KEY banki_branch (branch, status),
  KEY banki_status (status)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Scanned deposit slips (PDF) of a deposit.
CREATE TABLE IF NOT EXISTS bankimag (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  datedone DATETIME NULL,
  banktran BIGINT NULL,
  imag1 LONGBLOB NULL,
  PRIMARY KEY (tranid),
  KEY bankimag_banktran (banktran)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Bank fees charged to a member; a reversal is a row with a negative amount.
CREATE TABLE IF NOT EXISTS bankfees (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  feesmonth DATE NULL,
  feesamount VARCHAR(10) NULL,
  description TEXT NULL,
  operator VARCHAR(100) NULL,
  PRIMARY KEY (tranid),
  KEY bankfees_lidno (lidno),
  KEY bankfees_month (feesmonth)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One-time numbers for bank-fee receipts; "None" while unused.
CREATE TABLE IF NOT EXISTS bfauth (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  authno VARCHAR(10) NULL,
  `user` VARCHAR(100) NULL,
  lidno VARCHAR(20) NULL,
  dateused DATETIME NULL,
  amount VARCHAR(20) NULL,
  branch VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY bfauth_number (authno),
  KEY bfauth_user (`user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Wrong authorisation codes typed (one-time numbers and the head-office
-- code), by operator and by workstation; never the code itself. Counted over
-- the last minutes to refuse guessing, whichever workstation asks.
CREATE TABLE IF NOT EXISTS authtries (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  operator VARCHAR(100) NULL,
  mac VARCHAR(40) NULL,
  tried DATETIME NOT NULL DEFAULT current_timestamp(),
  PRIMARY KEY (tranid),
  KEY authtries_operator (operator, tried),
  KEY authtries_mac (mac, tried),
  KEY authtries_tried (tried)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Debit-order runs (keyed by debitdate, e.g. 2016/3/15) and stop-order
-- months (found by the month their date lies in), for the staff's reference.
CREATE TABLE IF NOT EXISTS cutdate (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  cutdate DATE NULL,
  whatcut VARCHAR(10) NULL,
  `user` VARCHAR(100) NULL,
  datemod DATETIME NULL,
  debitdate VARCHAR(12) NULL,
  PRIMARY KEY (tranid),
  KEY cutdate_debit (whatcut, debitdate),
  KEY cutdate_date (whatcut, cutdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;


-- A standard premium receipt in one round trip and one transaction of its
-- own: while the open policy row (p_tranid) still holds the paid-until date
-- the program read (p_seen), every row of the number takes the new date,
-- the audit rows are written (p_audit: a JSON array of descriptions), the
-- branch's receipt counter is moved on and then read, the receipt row and the
-- save key (with the number it made) are written, and it commits: the counter
-- row is held only while the server runs the rest. The answer is one row:
-- outcome 'issued' with the number n; or nothing written and why: 'moved'
-- (the open row now holds bettot), 'gone' (no such row of the number) or
-- 'nocounter' (the branch has no counter row).
CREATE PROCEDURE receipt_issue(IN p_key CHAR(32), IN p_branch VARCHAR(60), IN p_user TEXT, IN p_mac TEXT,
    IN p_member VARCHAR(20), IN p_tranid BIGINT, IN p_seen DATE, IN p_until DATE, IN p_audit LONGTEXT, IN p_amount TEXT,
    IN p_descr TEXT, IN p_method INT, IN p_premium INT, IN p_company INT, IN p_plan INT, IN p_insurer INT,
    IN p_payer_name TEXT, IN p_payer_rel TEXT, IN p_cardused TEXT)
BEGIN
  DECLARE v_n BIGINT;
  -- The error that ended the call reaches the caller as it was: a node cut
  -- off from the others refuses the ROLLBACK too, and that refusal must not
  -- stand in for the statement's own (the caller tells a refused COMMIT,
  -- whose transaction is left open, from one that was taken).
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    BEGIN
      DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
      ROLLBACK;
    END;
    RESIGNAL;
  END;
  IF NOT EXISTS (SELECT 1 FROM branch WHERE branchname = p_branch) THEN
    SELECT 'nocounter' AS outcome, CAST(NULL AS SIGNED) AS n, CAST(NULL AS DATE) AS bettot;
  ELSE
    START TRANSACTION;
    UPDATE lededata l JOIN lededata o ON o.lidno = l.lidno SET l.bettot = p_until
      WHERE l.lidno = p_member AND o.tranid = p_tranid AND o.bettot <=> p_seen;
    IF ROW_COUNT() = 0 THEN
      ROLLBACK;
      SELECT IF(COUNT(*) = 0, 'gone', 'moved') AS outcome, CAST(NULL AS SIGNED) AS n, MAX(bettot) AS bettot
        FROM lededata WHERE tranid = p_tranid AND lidno = p_member;
    ELSE
      INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
        SELECT p_user, current_timestamp, p_member, j.d, p_mac
        FROM JSON_TABLE(p_audit, '$[*]' COLUMNS (i FOR ORDINALITY, d TEXT PATH '$')) j ORDER BY j.i;
      UPDATE branch SET nextrec = LAST_INSERT_ID(nextrec) + 1 WHERE branchname = p_branch;
      SET v_n = LAST_INSERT_ID();
      INSERT INTO lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID,
          InsurerContr, Bettot, II, mac, datemod, Payer_Name, Payer_Rel, cardused)
        VALUES (p_member, v_n, current_timestamp, p_amount, p_descr, p_method, 0, p_user, p_premium, p_company, p_plan,
          p_insurer, p_until, '', p_mac, current_timestamp, p_payer_name, p_payer_rel, p_cardused);
      INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, v_n);
      -- The caller, told of an error from here on, looks the key up unless
      -- the COMMIT was refused outright.
      SET @hvx_committing = p_key;
      COMMIT;
      SELECT 'issued' AS outcome, v_n AS n, p_until AS bettot;
    END IF;
  END IF;
END;

-- A payment import's start, one round trip: whether the branch p_counter
-- has its receipt counter row (null: the kind takes no numbers), and the
-- import of the same payments (p_hash, or a row of a file imported before
-- the payments were compared by its bytes, p_bytes). When there is none and
-- the counter is there, the import's row is made (`made`: its key); another
-- workstation that made it just now leaves its row to be answered. The
-- answer: counter, made, and the import found, if any, alive when it is
-- running and saved lines in the last p_alive seconds.
CREATE PROCEDURE import_begin(IN p_counter VARCHAR(60) CHARACTER SET utf8mb4, IN p_alive INT, IN p_kind VARCHAR(40), IN p_hash CHAR(64),
    IN p_bytes CHAR(64), IN p_file TEXT CHARACTER SET utf8mb4, IN p_lines INT, IN p_user VARCHAR(100) CHARACTER SET utf8mb4,
    IN p_branch VARCHAR(60) CHARACTER SET utf8mb4, IN p_mac VARCHAR(40) CHARACTER SET utf8mb4, IN p_host VARCHAR(100) CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_counter INT DEFAULT 1;
  DECLARE v_made BIGINT DEFAULT NULL;
  DECLARE v_taken INT DEFAULT 0;
  DECLARE v_duplicate TEXT DEFAULT NULL;
  DECLARE v_said VARCHAR(128) DEFAULT NULL;
  IF p_counter IS NOT NULL THEN
    SET v_counter = EXISTS (SELECT 1 FROM branch WHERE branchname = p_counter);
  END IF;
  IF v_counter AND NOT EXISTS (SELECT 1 FROM payimport WHERE kind = p_kind AND filehash IN (p_hash, p_bytes)) THEN
    BEGIN
      DECLARE CONTINUE HANDLER FOR 1062 BEGIN
        GET DIAGNOSTICS CONDITION 1 v_duplicate = MESSAGE_TEXT;
        SET v_taken = 1;
      END;
      INSERT INTO payimport (kind, filehash, filebytes, filename, filelines, started, `user`, branch, mac, runuser, runhost, runsince, beat)
        VALUES (p_kind, p_hash, p_bytes, p_file, p_lines, current_timestamp, p_user, p_branch, p_mac, p_user, p_host, current_timestamp,
          current_timestamp);
      IF v_taken = 0 THEN
        SET v_made = LAST_INSERT_ID();
      END IF;
    END;
    -- Refused as a duplicate, yet no import of the file to answer: the server's own refusal stands.
    IF v_taken = 1 AND NOT EXISTS (SELECT 1 FROM payimport WHERE kind = p_kind AND filehash IN (p_hash, p_bytes)) THEN
      SET v_said = LEFT(v_duplicate, 128);
      SIGNAL SQLSTATE '23000' SET MYSQL_ERRNO = 1062, MESSAGE_TEXT = v_said;
    END IF;
  END IF;
  SELECT v_counter AS counter, v_made AS made, p.tranid, p.started, p.`user`, p.branch, p.filelines, p.linesdone, p.state,
      COALESCE(p.filebytes, p.filehash) AS filebytes, p.runuser, p.runhost, p.runsince,
      p.state = 'running' AND p.beat >= current_timestamp - INTERVAL p_alive SECOND AS alive
    FROM (SELECT 1 AS one) o LEFT JOIN payimport p ON p.kind = p_kind AND p.filehash IN (p_hash, p_bytes)
    ORDER BY p.filehash = p_hash DESC LIMIT 1;
END;

-- A payment import's group of lines, first step, inside the group's
-- transaction: the lines up to p_to are marked dealt with where p_saved
-- were (another run ahead of this one makes it fail with "hvx import
-- busy"), then the lines posted already with the same payments (p_keys: a
-- JSON array of the keys in hexadecimal) are read, locked for sharing so
-- that another import's lines being posted are waited for, key by key
-- through the key's index whatever the table's statistics say (a scan would
-- lock every line ever posted): those of the last p_days days or of this
-- import, with the earlier import each came from.
CREATE PROCEDURE import_claim(IN p_import BIGINT, IN p_to INT, IN p_saved INT, IN p_keys LONGTEXT, IN p_days INT)
BEGIN
  UPDATE payimport SET linesdone = p_to, beat = current_timestamp WHERE tranid = p_import AND linesdone = p_saved;
  IF ROW_COUNT() <> 1 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hvx import busy';
  END IF;
  SELECT STRAIGHT_JOIN HEX(p.linekey) AS linekey, p.importid, p.lineno, i.filename, i.started, i.`user`
    FROM JSON_TABLE(p_keys, '$[*]' COLUMNS (k VARCHAR(64) PATH '$')) j
    JOIN payimportline p FORCE INDEX (payimportline_key) ON p.linekey = UNHEX(j.k)
    LEFT JOIN payimport i ON i.tranid = p.importid AND p.importid <> p_import
    WHERE p.posted >= current_timestamp - INTERVAL p_days DAY OR p.importid = p_import
    LOCK IN SHARE MODE;
END;

-- A payment import's group of lines, last step, inside the group's
-- transaction: the moved paid-until dates (p_moved: [[tranid, date or
-- null], ...]), the new premiums of pensioners (p_repriced: [[tranid,
-- premium], ...]), the lines posted (p_lines: [[key in hexadecimal, line,
-- member, amount], ...]), then p_taken receipt numbers from p_branch's
-- counter (none left there: "hvx import no counter") and the receipt rows
-- (p_receipts: [[member, number, offset, amount, description, method,
-- premium, company, plan, insurer, paid-until, ii, payer, relation, card],
-- ...], a row with an offset numbered the first number taken plus it). The
-- counter row is held only for the receipt rows and the COMMIT. The answer
-- is the first number taken.
-- A group that was not claimed (p_to not null) is claimed here first, as
-- import_claim claims it ("hvx import busy"), and none of the lines it posts
-- may have been posted already by any import (those of the last p_days days
-- or of this one), read with a lock for sharing as import_claim reads them:
-- one that was makes it fail with "hvx import moved", and the group is
-- claimed and read again the long way.
-- The group's counts (p_counts: [success, unpaid, not found, not correct,
-- not saved, repeated, not read]) are added to the import's, and its verdict
-- lines (p_verdicts) kept with them as a payimportgroup row up to p_lines_to.
-- The group that ends the run (p_end not null) records the import finished
-- in the same transaction: p_end holds the result file and the audit row as
-- audit::row gives it.
-- The answer is the first number taken and the group's row.
CREATE PROCEDURE import_write(IN p_import BIGINT, IN p_branch VARCHAR(60), IN p_taken BIGINT, IN p_moved LONGTEXT, IN p_repriced LONGTEXT,
    IN p_lines LONGTEXT, IN p_receipts LONGTEXT, IN p_user TEXT, IN p_mac TEXT, IN p_to INT, IN p_saved INT, IN p_days INT,
    IN p_end LONGTEXT CHARACTER SET utf8mb4, IN p_lines_to INT, IN p_counts VARCHAR(200),
    IN p_verdicts LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_first BIGINT DEFAULT NULL;
  DECLARE v_posted BIGINT DEFAULT 0;
  DECLARE v_group BIGINT DEFAULT NULL;
  IF p_to IS NOT NULL THEN
    UPDATE payimport SET linesdone = p_to, beat = current_timestamp WHERE tranid = p_import AND linesdone = p_saved;
    IF ROW_COUNT() <> 1 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hvx import busy';
    END IF;
    SELECT STRAIGHT_JOIN COUNT(*) INTO v_posted
      FROM JSON_TABLE(p_lines, '$[*]' COLUMNS (k VARCHAR(64) PATH '$[0]')) j
      JOIN payimportline p FORCE INDEX (payimportline_key) ON p.linekey = UNHEX(j.k)
      WHERE p.posted >= current_timestamp - INTERVAL p_days DAY OR p.importid = p_import
      LOCK IN SHARE MODE;
    IF v_posted > 0 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hvx import moved';
    END IF;
  END IF;
  IF p_moved IS NOT NULL THEN
    UPDATE lededata l JOIN JSON_TABLE(p_moved, '$[*]' COLUMNS (id BIGINT PATH '$[0]', d DATE PATH '$[1]')) j ON j.id = l.tranid
      SET l.bettot = j.d;
  END IF;
  IF p_repriced IS NOT NULL THEN
    UPDATE lededata l JOIN JSON_TABLE(p_repriced, '$[*]' COLUMNS (id BIGINT PATH '$[0]', p INT PATH '$[1]')) j ON j.id = l.tranid
      SET l.orgid = 3, l.betmet = 10, l.premie = j.p, l.initialpayment = j.p;
  END IF;
  -- JSON_TABLE gives the rows in the list's order: sorting them on their
  -- position again sorted the text columns through files.
  INSERT INTO payimportline (linekey, importid, lineno, lidno, amount, posted)
    SELECT UNHEX(j.k), p_import, j.n, j.m, j.a, current_timestamp
    FROM JSON_TABLE(p_lines, '$[*]' COLUMNS (k VARCHAR(64) PATH '$[0]', n INT PATH '$[1]', m TEXT PATH '$[2]',
      a TEXT PATH '$[3]')) j;
  UPDATE payimport SET
      success = success + JSON_VALUE(p_counts, '$[0]'), unpaid = unpaid + JSON_VALUE(p_counts, '$[1]'),
      notfound = notfound + JSON_VALUE(p_counts, '$[2]'), notcorrect = notcorrect + JSON_VALUE(p_counts, '$[3]'),
      notsaved = notsaved + JSON_VALUE(p_counts, '$[4]'), repeated = repeated + JSON_VALUE(p_counts, '$[5]'),
      notread = notread + JSON_VALUE(p_counts, '$[6]')
    WHERE tranid = p_import;
  IF p_end IS NOT NULL THEN
    UPDATE payimport SET state = 'done', finished = current_timestamp, resultfile = JSON_VALUE(p_end, '$.file')
      WHERE tranid = p_import;
    INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
      VALUES (JSON_VALUE(p_end, '$.user'), current_timestamp, JSON_VALUE(p_end, '$.member'), JSON_VALUE(p_end, '$.description'),
        JSON_VALUE(p_end, '$.mac'));
  END IF;
  IF p_taken > 0 THEN
    UPDATE branch SET nextrec = LAST_INSERT_ID(COALESCE(nextrec, 0)) + p_taken WHERE branchname = p_branch;
    IF ROW_COUNT() = 0 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hvx import no counter';
    END IF;
    SET v_first = LAST_INSERT_ID();
  END IF;
  INSERT INTO lidkwit (LIDNO, KWITNO, DATUM, BEDRAG, DESCR, BETMET, InitialPayment, Operator, Premium, OrgID, GroupID, InsurerContr,
      Bettot, II, mac, datemod, Payer_Name, Payer_Rel, cardused)
    SELECT j.member, IF(j.o IS NULL, j.nr, v_first + j.o), current_timestamp, j.amount, j.descr, j.method, 0, p_user, j.premium,
      j.company, j.plan, j.insurer, j.until, j.ii, p_mac, current_timestamp, j.payer, j.rel, j.card
    FROM JSON_TABLE(p_receipts, '$[*]' COLUMNS (member TEXT PATH '$[0]', nr TEXT PATH '$[1]', o BIGINT PATH '$[2]',
      amount TEXT PATH '$[3]', descr TEXT PATH '$[4]', method TEXT PATH '$[5]', premium TEXT PATH '$[6]', company TEXT PATH '$[7]',
      plan TEXT PATH '$[8]', insurer TEXT PATH '$[9]', until TEXT PATH '$[10]', ii TEXT PATH '$[11]', payer TEXT PATH '$[12]',
      rel TEXT PATH '$[13]', card TEXT PATH '$[14]')) j;
  INSERT INTO payimportgroup (importid, linesto, first, counts, verdicts) VALUES (p_import, p_lines_to, v_first, p_counts, p_verdicts);
  SET v_group = LAST_INSERT_ID();
  SELECT v_first AS first, v_group AS grouprow;
END;
