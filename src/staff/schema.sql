-- Staff administration: keys, procedures and instructions with their
-- read-and-sign logs, training manuals, CVs, contracts, contacts, complaints.

-- A key handed to a holder; open while userback is NULL. One open issue per
-- holder and key number: the unique key holds it whatever two workstations do.
CREATE TABLE IF NOT EXISTS pkeys (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  daterec DATETIME NULL,
  userrec VARCHAR(100) NULL,
  keyrec VARCHAR(60) NULL,
  keydesc TEXT NULL,
  keybranch VARCHAR(60) NULL,
  dateback DATETIME NULL,
  userback VARCHAR(100) NULL,
  isopen TINYINT GENERATED ALWAYS AS (IF(userback IS NULL, 1, NULL)) STORED,
  PRIMARY KEY (tranid),
  UNIQUE KEY pkeys_open (`user`, keyrec, isopen),
  KEY pkeys_holder (`user`, isopen),
  KEY pkeys_key (keyrec, isopen),
  KEY pkeys_daterec (daterec),
  KEY pkeys_dateback (dateback)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One row per key checked in the daily inventory.
CREATE TABLE IF NOT EXISTS pkeyinf (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  infdate DATETIME NULL,
  keyhold VARCHAR(100) NULL,
  holdbranch VARCHAR(60) NULL,
  key1 VARCHAR(60) NULL,
  key1desc TEXT NULL,
  keycond1 VARCHAR(60) NULL,
  irnr VARCHAR(60) NULL,
  key2 VARCHAR(60) NULL,
  key3 VARCHAR(60) NULL,
  key4 VARCHAR(60) NULL,
  key5 VARCHAR(60) NULL,
  key6 VARCHAR(60) NULL,
  key7 VARCHAR(60) NULL,
  key8 VARCHAR(60) NULL,
  key9 VARCHAR(60) NULL,
  key10 VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY pkeyinf_holder (keyhold, key1, infdate),
  KEY pkeyinf_date (infdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Stores a holder's checked keys (p_lines: a JSON array of {"key", "cond", "ir"})
-- with the holder's branch and each key's catalogue description, the save
-- key, and commits. The answer: the rows stored.
CREATE PROCEDURE key_inventory(IN p_key CHAR(32), IN p_user VARCHAR(100), IN p_holder VARCHAR(100), IN p_lines LONGTEXT)
BEGIN
  DECLARE i INT DEFAULT 0;
  DECLARE n INT DEFAULT COALESCE(JSON_LENGTH(p_lines), 0);
  DECLARE v_now DATETIME;
  DECLARE v_branch VARCHAR(60);
  DECLARE v_key VARCHAR(60);
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  SET v_now = NOW();
  SET v_branch = (SELECT Branch FROM users WHERE Name = p_holder ORDER BY tranid LIMIT 1);
  WHILE i < n DO
    SET v_key = JSON_UNQUOTE(JSON_EXTRACT(p_lines, CONCAT('$[', i, '].key')));
    INSERT INTO pkeyinf (`user`, infdate, keyhold, holdbranch, key1, key1desc, keycond1, irnr)
      VALUES (p_user, v_now, p_holder, v_branch, v_key,
        (SELECT GenericDescriptionENG FROM generics WHERE GenGroupID = 40 AND GenericDescriptionAFR = v_key ORDER BY tranid LIMIT 1),
        JSON_UNQUOTE(JSON_EXTRACT(p_lines, CONCAT('$[', i, '].cond'))),
        JSON_UNQUOTE(JSON_EXTRACT(p_lines, CONCAT('$[', i, '].ir'))));
    SET i = i + 1;
  END WHILE;
  INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, v_now, n);
  COMMIT;
  SELECT n AS stored;
END;

-- Operating procedures and instructions: the same columns.
CREATE TABLE IF NOT EXISTS ops (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  opname VARCHAR(255) NULL,
  opdesc TEXT NULL,
  branch VARCHAR(60) NULL,
  branch1 VARCHAR(60) NULL,
  branch2 VARCHAR(60) NULL,
  secure VARCHAR(10) NULL,
  optext MEDIUMTEXT NULL,
  PRIMARY KEY (tranid),
  KEY ops_name (opname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS instruct (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  opname VARCHAR(255) NULL,
  opdesc TEXT NULL,
  branch VARCHAR(60) NULL,
  branch1 VARCHAR(60) NULL,
  branch2 VARCHAR(60) NULL,
  secure VARCHAR(10) NULL,
  optext MEDIUMTEXT NULL,
  PRIMARY KEY (tranid),
  KEY instruct_name (opname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The forms of a procedure, one row per procedure name.
CREATE TABLE IF NOT EXISTS opimage (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  opname VARCHAR(255) NULL,
  `user` VARCHAR(100) NULL,
  imagedate DATETIME NULL,
  image1 LONGBLOB NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY opimage_name (opname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Read-and-sign logs of procedures, instructions and training manuals.
CREATE TABLE IF NOT EXISTS opsread (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  name VARCHAR(100) NULL,
  `date` DATETIME NULL,
  description VARCHAR(255) NULL,
  hsign VARCHAR(2) NULL,
  signdate DATE NULL,
  PRIMARY KEY (tranid),
  KEY opsread_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS insread (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  name VARCHAR(100) NULL,
  `date` DATETIME NULL,
  description VARCHAR(255) NULL,
  hsign VARCHAR(2) NULL,
  signdate DATE NULL,
  PRIMARY KEY (tranid),
  KEY insread_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Training manuals: a procedure's columns with the manual's PDF.
CREATE TABLE IF NOT EXISTS trainme (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  opname VARCHAR(255) NULL,
  opdesc TEXT NULL,
  branch VARCHAR(60) NULL,
  branch1 VARCHAR(60) NULL,
  branch2 VARCHAR(60) NULL,
  optext MEDIUMTEXT NULL,
  imag1 LONGBLOB NULL,
  PRIMARY KEY (tranid),
  KEY trainme_name (opname),
  KEY trainme_branch (branch),
  KEY trainme_branch1 (branch1),
  KEY trainme_branch2 (branch2)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The training manuals' read-and-sign log, in a table of its own.
CREATE TABLE IF NOT EXISTS trainread (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  name VARCHAR(100) NULL,
  `date` DATETIME NULL,
  description VARCHAR(255) NULL,
  hsign VARCHAR(2) NULL,
  signdate DATE NULL,
  PRIMARY KEY (tranid),
  KEY trainread_name (name)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Personal contacts: the owner's own, shared with the owner's branch when
-- canview is "Y".
CREATE TABLE IF NOT EXISTS contacts (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  comp TEXT NULL,
  pers TEXT NULL,
  telland TEXT NULL,
  telcell TEXT NULL,
  add1 TEXT NULL,
  add2 TEXT NULL,
  add3 TEXT NULL,
  username VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  canview VARCHAR(2) NULL,
  PRIMARY KEY (tranid),
  KEY contacts_owner (username),
  KEY contacts_branch (branch, canview)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The CV register: one row per applicant, from the CV handed in at a branch
-- to the final interview. A stage is done once its operator column holds a
-- name; the register never writes an empty operator. No two CVs share an
-- identity number, whatever two workstations capture.
CREATE TABLE IF NOT EXISTS cvreg (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  cvname VARCHAR(100) NULL,
  cvid VARCHAR(20) NULL,
  cvdate DATETIME NULL,
  recuser VARCHAR(100) NULL,
  recbranch VARCHAR(60) NULL,
  datedone DATETIME NULL,
  cvcat VARCHAR(40) NULL,
  brintday DATETIME NULL,
  brintres VARCHAR(40) NULL,
  brintuser VARCHAR(100) NULL,
  brintusdate DATETIME NULL,
  telintuser VARCHAR(100) NULL,
  telintdate DATE NULL,
  telintres VARCHAR(40) NULL,
  drivuser VARCHAR(100) NULL,
  drivdate DATE NULL,
  drivres VARCHAR(40) NULL,
  intuser VARCHAR(100) NULL,
  intdate DATE NULL,
  intres VARCHAR(40) NULL,
  cvnote TEXT NULL,
  cvimag LONGBLOB NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY cvreg_id (cvid),
  KEY cvreg_branch (recbranch, brintres),
  KEY cvreg_cat (cvcat),
  KEY cvreg_drivres (drivres),
  KEY cvreg_intres (intres),
  -- The filters that match a large part of the register hold the list's
  -- columns, so the list is read from them alone, in tranid order.
  KEY cvreg_waiting (brintuser, tranid, cvname, cvid, datedone, cvcat, recbranch, brintres),
  KEY cvreg_brintres (brintres, tranid, cvname, cvid, datedone, cvcat, recbranch),
  KEY cvreg_tel (telintuser, tranid, cvname, cvid, datedone, cvcat, recbranch, brintres),
  KEY cvreg_telres (telintres, intuser, tranid, cvname, cvid, datedone, cvcat, recbranch, brintres)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Employment contracts: one row per employee, by display name.
CREATE TABLE IF NOT EXISTS contracts (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  empname VARCHAR(100) NOT NULL,
  contr LONGBLOB NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY contracts_emp (empname)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Replaces an employee's contract with the audit rows of the upload and the
-- save key, and commits. The answer: the contract's row.
CREATE PROCEDURE contract_upload(IN p_key CHAR(32), IN p_emp VARCHAR(100), IN p_contr LONGBLOB, IN p_user VARCHAR(100),
                                 IN p_member VARCHAR(40), IN p_mac VARCHAR(40), IN p_file TEXT)
BEGIN
  DECLARE v_now DATETIME;
  DECLARE v_what TEXT;
  DECLARE v_id BIGINT;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  SET v_now = NOW();
  SET v_what = CONCAT(p_emp, ' ', p_file);
  INSERT INTO contracts (empname, contr) VALUES (p_emp, p_contr)
    ON DUPLICATE KEY UPDATE contr = VALUES(contr), tranid = LAST_INSERT_ID(tranid);
  SET v_id = LAST_INSERT_ID();
  INSERT INTO accesslog (`User`, `Date`, Member, Description, mac) VALUES
    (p_user, v_now, p_member, CONCAT('Contracts : Fields correct ', v_what), p_mac),
    (p_user, v_now, p_member, CONCAT('Contracts : Not found ', v_what), p_mac),
    (p_user, v_now, p_member, CONCAT('Contracts : Inserted new ', v_what), p_mac),
    (p_user, v_now, p_member, CONCAT('Contracts : Selected new ', v_what), p_mac),
    (p_user, v_now, p_member, CONCAT('Contracts : Upload started ', v_what), p_mac),
    (p_user, v_now, p_member, CONCAT('Contracts : Upload finished ', v_what), p_mac);
  INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, v_now, v_id);
  COMMIT;
  SELECT v_id AS tranid;
END;

-- Complaints: one row per complaint, its key the reference number. Letters
-- fall due three and six weeks after registration; who marked each sent and
-- when; up to five PDF documents with their descriptions. Details and notes
-- hold a memo's lines, each followed by "}".
CREATE TABLE IF NOT EXISTS complain (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  member VARCHAR(20) NULL,
  mid TEXT NULL,
  mname TEXT NULL,
  maddress TEXT NULL,
  mtelhome TEXT NULL,
  mtelwork TEXT NULL,
  mtelcell TEXT NULL,
  cname TEXT NULL,
  cid VARCHAR(40) NULL,
  caddress TEXT NULL,
  ctellhome TEXT NULL,
  ctellwork TEXT NULL,
  ctellcell TEXT NULL,
  relate TEXT NULL,
  bodynr TEXT NULL,
  comcat TEXT NULL,
  subdate DATETIME NULL,
  comdet MEDIUMTEXT NULL,
  notes MEDIUMTEXT NULL,
  letter1 DATE NULL,
  letter2 DATE NULL,
  postsend VARCHAR(10) NULL,
  letter1by VARCHAR(100) NULL,
  letter1send DATETIME NULL,
  letter2by VARCHAR(100) NULL,
  letter2send DATETIME NULL,
  received VARCHAR(2) NULL,
  resolved VARCHAR(2) NULL,
  imag1 LONGBLOB NULL,
  imag2 LONGBLOB NULL,
  imag3 LONGBLOB NULL,
  imag4 LONGBLOB NULL,
  imag5 LONGBLOB NULL,
  imag1desc TEXT NULL,
  imag2desc TEXT NULL,
  imag3desc TEXT NULL,
  imag4desc TEXT NULL,
  imag5desc TEXT NULL,
  PRIMARY KEY (tranid),
  KEY complain_resolved (resolved, tranid),
  KEY complain_cid (cid, tranid),
  KEY complain_member (member, tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Registers a complaint with its "Complaint Received" note in the member's
-- notes, in the caller's transaction. The answer: the reference, the
-- registration time and the first letter's due date.
CREATE PROCEDURE complaint_register(IN p_user VARCHAR(100), IN p_branch VARCHAR(60), IN p_member VARCHAR(20), IN p_mid TEXT,
  IN p_mname TEXT, IN p_maddress TEXT, IN p_mtelhome TEXT, IN p_mtelwork TEXT, IN p_mtelcell TEXT, IN p_cname TEXT, IN p_cid VARCHAR(40),
  IN p_caddress TEXT, IN p_ctellhome TEXT, IN p_ctellwork TEXT, IN p_ctellcell TEXT, IN p_relate TEXT, IN p_bodynr TEXT, IN p_comcat TEXT)
BEGIN
  DECLARE v_now DATETIME DEFAULT NOW();
  DECLARE v_id BIGINT;
  INSERT INTO complain (`user`, branch, member, mid, mname, maddress, mtelhome, mtelwork, mtelcell, cname, cid, caddress, ctellhome,
      ctellwork, ctellcell, subdate, comdet, notes, letter1, letter2, postsend, letter1by, letter2by, received, relate, resolved, bodynr, comcat)
    VALUES (p_user, p_branch, p_member, p_mid, p_mname, p_maddress, p_mtelhome, p_mtelwork, p_mtelcell, p_cname, p_cid, p_caddress,
      p_ctellhome, p_ctellwork, p_ctellcell, v_now, 'None', 'None', DATE(v_now) + INTERVAL 21 DAY, DATE(v_now) + INTERVAL 42 DAY,
      '000000', 'nobody', 'nobody', '0', p_relate, 'N', p_bodynr, p_comcat);
  SET v_id = LAST_INSERT_ID();
  CALL member_note(p_member, 'Complaint Received',
    CONCAT('Complaint received from ', p_cname, ' , complaint received by ', p_user, ' '), p_user);
  SELECT v_id AS tranid, v_now AS subdate, DATE(v_now) + INTERVAL 21 DAY AS letter1;
END;
