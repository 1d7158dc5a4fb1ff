-- Tombstone orders: the deceased, the buyer, the stone with its priced items
-- and wording, where it goes, and the name and date of every workflow step
-- ("None" until done). Amounts are whole rands held as text; an invoice
-- number is never shared (NULL until given). A trip for an
-- erection names the order by AuthNo and leaves its odometer readings on it.
CREATE TABLE IF NOT EXISTS tombstone (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  Deceased TEXT NULL,
  decid VARCHAR(20) NULL,
  BranchClaim TEXT NULL,
  AuthNo VARCHAR(30) NULL,
  TombStoneOrder TEXT NULL,
  JobNo TEXT NULL,
  DateDeath DATE NULL,
  DateFun DATE NULL,
  DateRec DATE NULL,
  Branch VARCHAR(60) NULL,
  BranchRef TEXT NULL,
  compdate DATETIME NULL,
  user TEXT NULL,
  Purchaser TEXT NULL,
  PurTelW TEXT NULL,
  PurTelH TEXT NULL,
  PurTelC TEXT NULL,
  ArrangeName TEXT NULL,
  ArrangeContact TEXT NULL,
  StoneNr VARCHAR(20) NULL,
  StoneName TEXT NULL,
  StoneDate1 DATE NULL,
  StoneDate2 DATE NULL,
  StoneMess TEXT NULL,
  stonemess2 TEXT NULL,
  wordbase TEXT NULL,
  wordpill TEXT NULL,
  wordledg TEXT NULL,
  Destination VARCHAR(20) NULL,
  ErectionAddress TEXT NULL,
  ErectDate DATE NULL,
  UnVeilDate DATE NULL,
  coldate DATE NULL,
  GraveCleaned TEXT NULL,
  GraveCover TEXT NULL,
  yard TEXT NULL,
  osize TEXT NULL,
  gpse TEXT NULL,
  gpss TEXT NULL,
  odoest TEXT NULL,
  roadacc TEXT NULL,
  stoneam TEXT NULL,
  baseam TEXT NULL,
  curb TEXT NULL,
  curbam TEXT NULL,
  ledger2 TEXT NULL,
  ledgeam2 TEXT NULL,
  ledger3 TEXT NULL,
  ledgeam3 TEXT NULL,
  ledger TEXT NULL,
  ledgeam TEXT NULL,
  bass TEXT NULL,
  erecam TEXT NULL,
  bass2 TEXT NULL,
  baseam2 TEXT NULL,
  wordam TEXT NULL,
  transam TEXT NULL,
  obsam TEXT NULL,
  angam TEXT NULL,
  addwork TEXT NULL,
  addworkam TEXT NULL,
  latefee TEXT NULL,
  InvAmount TEXT NULL,
  balance TEXT NULL,
  InvNr VARCHAR(20) NULL,
  layb TEXT NULL,
  laybdate1 DATE NULL,
  laybdate2 DATE NULL,
  Claimed VARCHAR(100) NULL,
  ClaimDate DATETIME NULL,
  AuthName VARCHAR(100) NULL,
  AuthDate DATETIME NULL,
  StoneCut VARCHAR(100) NULL,
  CutDate DATETIME NULL,
  Stonedone VARCHAR(100) NULL,
  doneDate DATETIME NULL,
  transname VARCHAR(100) NULL,
  transdate DATETIME NULL,
  StoneErect VARCHAR(100) NULL,
  ErectedDate DATETIME NULL,
  docrecwho TEXT NULL,
  docrecwhen DATETIME NULL,
  retname VARCHAR(100) NULL,
  retdate DATETIME NULL,
  reusewho TEXT NULL,
  reusewhen DATETIME NULL,
  wherestto TEXT NULL,
  wheresttouser TEXT NULL,
  wheresttodate DATETIME NULL,
  stnostauth TEXT NULL,
  Rec1Nr TEXT NULL,
  rec1Am TEXT NULL,
  Rec1Date DATE NULL,
  Rec2Nr TEXT NULL,
  rec2Am TEXT NULL,
  Rec2Date DATE NULL,
  Rec3Nr TEXT NULL,
  rec3Am TEXT NULL,
  Rec3Date DATE NULL,
  Rec4Nr TEXT NULL,
  rec4Am TEXT NULL,
  Rec4Date DATE NULL,
  Rec5Nr TEXT NULL,
  rec5Am TEXT NULL,
  Rec5Date DATE NULL,
  Rec6Nr TEXT NULL,
  rec6Am TEXT NULL,
  Rec6Date DATE NULL,
  ordwho TEXT NULL,
  ordwhen DATETIME NULL,
  ordnr TEXT NULL,
  ordpay TEXT NULL,
  pastord TEXT NULL,
  pastordwho TEXT NULL,
  pastordwhen DATETIME NULL,
  workplan TEXT NULL,
  mancomm TEXT NULL,
  Comment TEXT NULL,
  odo1 VARCHAR(20) NULL,
  odo2 VARCHAR(20) NULL,
  ismemb TEXT NULL,
  membstone TEXT NULL,
  funname TEXT NULL,
  PRIMARY KEY (tranid),
  KEY tombstone_authno (authno),
  KEY tombstone_branch (Branch),
  KEY tombstone_auth (AuthName, Branch),
  KEY tombstone_cut (StoneCut, Branch),
  KEY tombstone_claimed (Claimed, Branch),
  KEY tombstone_done (Stonedone, Branch),
  KEY tombstone_trans (transname, Branch),
  KEY tombstone_erect (StoneErect, Destination, Branch, ErectDate),
  KEY tombstone_ret (retname, Destination, Branch),
  UNIQUE KEY tombstone_invnr (InvNr),
  KEY tombstone_decid (decid),
  KEY tombstone_stonenr (StoneNr, AuthName, Stonedone, StoneCut)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Authorisations to sell a stone that is not in stock: six digits, used "N"
-- until an order consumes it. Two workstations must never hold one number.
-- Who issued it and at which branch: that branch may not spend it on an
-- order of its own without the authorising right.
CREATE TABLE IF NOT EXISTS tombauth (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  authno VARCHAR(10) NULL,
  username TEXT NULL,
  branch VARCHAR(60) NULL,
  dateauth DATETIME NULL,
  authcomm TEXT NULL,
  used VARCHAR(2) NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY tombauth_authno (authno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The marketing call list: one row per funeral (its unique key makes it on
-- first use, whichever workstation comes first).
CREATE TABLE IF NOT EXISTS tombmark (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  funid VARCHAR(30) NULL,
  dontphone VARCHAR(2) NULL,
  trancomm TEXT NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY tombmark_funid_once (funid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Scanned documents and pictures of an order.
CREATE TABLE IF NOT EXISTS stoneimage (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  stoneref VARCHAR(30) NULL,
  user TEXT NULL,
  description TEXT NULL,
  datemod DATETIME NULL,
  imagetype VARCHAR(10) NULL,
  image1 LONGBLOB NULL,
  PRIMARY KEY (tranid),
  KEY stoneimage_stoneref (stoneref)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The order pages write through the three procedures below, each in one round
-- trip. p_values: the page's columns as one JSON object (texts; a date as
-- 'yyyy-mm-dd' or null), the columns named as the table names them and as
-- tombstones::pageColumns() lists them. p_audit: the audit row as
-- audit::row() makes it, every value cut to its column. With p_key the call
-- is a save of its own: it writes that key (with what it made) and commits;
-- a null key makes it part of the caller's transaction. An order's audit row
-- names the order's member: the member number its claim left in ismemb (none
-- for a cash sale's "N" or the marker "Y"), cut to p_audit's memberroom.

-- An order opened on the pages: its row with the number of authorised uncut
-- orders for its stone (openforstone), and the audit row, whose description
-- the deceased's name completes. No row, and no audit row, when the key has
-- none.
CREATE PROCEDURE tombstone_open(IN p_tranid BIGINT, IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_n INT;
  DECLARE v_deceased, v_member TEXT CHARACTER SET utf8mb4;
  SELECT COUNT(*), MAX(Deceased), MAX(TRIM(COALESCE(ismemb, ''))) INTO v_n, v_deceased, v_member FROM tombstone WHERE tranid = p_tranid;
  IF v_n > 0 THEN
    INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
      VALUES (JSON_VALUE(p_audit, '$.user'), current_timestamp,
        IF(v_member IN ('', 'N', 'Y', 'None'), '', LEFT(v_member, JSON_VALUE(p_audit, '$.memberroom'))),
        LEFT(CONCAT(JSON_VALUE(p_audit, '$.description'), COALESCE(v_deceased, '')), JSON_VALUE(p_audit, '$.room')),
        JSON_VALUE(p_audit, '$.mac'));
  END IF;
  SELECT t.*, (SELECT COUNT(*) FROM tombstone o WHERE o.StoneNr = t.StoneNr AND o.StoneCut = 'None' AND o.AuthName <> 'None')
      AS openforstone
    FROM tombstone t WHERE t.tranid = p_tranid;
END;

-- A cash sale stored: when the stone is not in stock (p_authno given) the
-- authorisation number is consumed first, only while it is issued and unused
-- (locked: of two workstations only one consumes it) and, unless the saver
-- may authorise (p_mayauth 1), only when it was issued at another branch
-- than the saver's (p_branch); then the order, claimed by p_user, every step
-- "None", and its audit row. The answer is one row: outcome 'saved' with the
-- order's tranid (the key's made), or 'refused' (the number was not to be
-- had) or 'ownbranch' (issued at the saver's own branch), nothing written.
CREATE PROCEDURE tombstone_new(IN p_key CHAR(32), IN p_user TEXT CHARACTER SET utf8mb4, IN p_branch VARCHAR(60) CHARACTER SET utf8mb4,
    IN p_mayauth INT, IN p_authno TEXT CHARACTER SET utf8mb4, IN p_values LONGTEXT CHARACTER SET utf8mb4,
    IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_found INT DEFAULT 0;
  DECLARE v_issuedat VARCHAR(60) CHARACTER SET utf8mb4;
  DECLARE v_outcome VARCHAR(10) DEFAULT 'saved';
  DECLARE v_id BIGINT;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    RESIGNAL;
  END;
  IF p_key IS NOT NULL THEN
    START TRANSACTION;
  END IF;
  IF p_authno IS NOT NULL THEN
    SELECT COUNT(*), MAX(TRIM(COALESCE(branch, ''))) INTO v_found, v_issuedat FROM tombauth
      WHERE authno = p_authno AND used = 'N' AND authcomm <> 'None' FOR UPDATE;
    IF v_found = 0 THEN
      SET v_outcome = 'refused';
    ELSEIF p_mayauth = 0 AND v_issuedat <> '' AND v_issuedat = p_branch THEN
      SET v_outcome = 'ownbranch';
    ELSE
      UPDATE tombauth SET used = 'Y' WHERE authno = p_authno AND used = 'N';
    END IF;
  END IF;
  IF v_outcome <> 'saved' THEN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    SELECT v_outcome AS outcome, CAST(NULL AS SIGNED) AS tranid;
  ELSE
    INSERT INTO tombstone SET
      `Deceased` = JSON_VALUE(p_values, '$.Deceased'), `decid` = JSON_VALUE(p_values, '$.decid'),
      `BranchClaim` = JSON_VALUE(p_values, '$.BranchClaim'), `AuthNo` = JSON_VALUE(p_values, '$.AuthNo'),
      `BranchRef` = JSON_VALUE(p_values, '$.BranchRef'), `StoneNr` = JSON_VALUE(p_values, '$.StoneNr'),
      `stoneam` = JSON_VALUE(p_values, '$.stoneam'), `DateDeath` = JSON_VALUE(p_values, '$.DateDeath'),
      `Branch` = JSON_VALUE(p_values, '$.Branch'), `TombStoneOrder` = JSON_VALUE(p_values, '$.TombStoneOrder'),
      `JobNo` = JSON_VALUE(p_values, '$.JobNo'), `Destination` = JSON_VALUE(p_values, '$.Destination'),
      `baseam` = JSON_VALUE(p_values, '$.baseam'), `yard` = JSON_VALUE(p_values, '$.yard'),
      `osize` = JSON_VALUE(p_values, '$.osize'), `DateFun` = JSON_VALUE(p_values, '$.DateFun'),
      `DateRec` = JSON_VALUE(p_values, '$.DateRec'), `GraveCleaned` = JSON_VALUE(p_values, '$.GraveCleaned'),
      `GraveCover` = JSON_VALUE(p_values, '$.GraveCover'), `coldate` = JSON_VALUE(p_values, '$.coldate'),
      `UnVeilDate` = JSON_VALUE(p_values, '$.UnVeilDate'), `ErectDate` = JSON_VALUE(p_values, '$.ErectDate'),
      `ErectionAddress` = JSON_VALUE(p_values, '$.ErectionAddress'),
      `ArrangeName` = JSON_VALUE(p_values, '$.ArrangeName'),
      `ArrangeContact` = JSON_VALUE(p_values, '$.ArrangeContact'), `InvAmount` = JSON_VALUE(p_values, '$.InvAmount'),
      `Purchaser` = JSON_VALUE(p_values, '$.Purchaser'), `PurTelW` = JSON_VALUE(p_values, '$.PurTelW'),
      `PurTelH` = JSON_VALUE(p_values, '$.PurTelH'), `PurTelC` = JSON_VALUE(p_values, '$.PurTelC'),
      `stnostauth` = JSON_VALUE(p_values, '$.stnostauth'), `latefee` = JSON_VALUE(p_values, '$.latefee'),
      `curb` = JSON_VALUE(p_values, '$.curb'),
      `curbam` = JSON_VALUE(p_values, '$.curbam'), `ledger2` = JSON_VALUE(p_values, '$.ledger2'),
      `ledgeam2` = JSON_VALUE(p_values, '$.ledgeam2'), `ledger3` = JSON_VALUE(p_values, '$.ledger3'),
      `ledgeam3` = JSON_VALUE(p_values, '$.ledgeam3'), `ledger` = JSON_VALUE(p_values, '$.ledger'),
      `ledgeam` = JSON_VALUE(p_values, '$.ledgeam'), `bass` = JSON_VALUE(p_values, '$.bass'),
      `erecam` = JSON_VALUE(p_values, '$.erecam'), `bass2` = JSON_VALUE(p_values, '$.bass2'),
      `baseam2` = JSON_VALUE(p_values, '$.baseam2'), `wordam` = JSON_VALUE(p_values, '$.wordam'),
      `transam` = JSON_VALUE(p_values, '$.transam'), `obsam` = JSON_VALUE(p_values, '$.obsam'),
      `angam` = JSON_VALUE(p_values, '$.angam'), `odoest` = JSON_VALUE(p_values, '$.odoest'),
      `roadacc` = JSON_VALUE(p_values, '$.roadacc'), `addworkam` = JSON_VALUE(p_values, '$.addworkam'),
      `addwork` = JSON_VALUE(p_values, '$.addwork'), `gpse` = JSON_VALUE(p_values, '$.gpse'),
      `gpss` = JSON_VALUE(p_values, '$.gpss'), `layb` = JSON_VALUE(p_values, '$.layb'),
      `laybdate1` = JSON_VALUE(p_values, '$.laybdate1'), `laybdate2` = JSON_VALUE(p_values, '$.laybdate2'),
      `StoneName` = JSON_VALUE(p_values, '$.StoneName'), `StoneDate1` = JSON_VALUE(p_values, '$.StoneDate1'),
      `StoneDate2` = JSON_VALUE(p_values, '$.StoneDate2'), `StoneMess` = JSON_VALUE(p_values, '$.StoneMess'),
      `stonemess2` = JSON_VALUE(p_values, '$.stonemess2'), `Comment` = JSON_VALUE(p_values, '$.Comment'),
      `wordbase` = JSON_VALUE(p_values, '$.wordbase'), `wordpill` = JSON_VALUE(p_values, '$.wordpill'),
      `wordledg` = JSON_VALUE(p_values, '$.wordledg'), AuthName = 'None', StoneCut = 'None', StoneErect = 'None',
      Stonedone = 'None', transname = 'None', Claimed = p_user, `user` = p_user,
      balance = JSON_VALUE(p_values, '$.InvAmount'), compdate = current_timestamp;
    SET v_id = LAST_INSERT_ID();
    INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
      VALUES (JSON_VALUE(p_audit, '$.user'), current_timestamp, JSON_VALUE(p_audit, '$.member'),
        JSON_VALUE(p_audit, '$.description'), JSON_VALUE(p_audit, '$.mac'));
    IF p_key IS NOT NULL THEN
      INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, v_id);
      COMMIT;
    END IF;
    SELECT 'saved' AS outcome, v_id AS tranid;
  END IF;
END;

-- A stored order changed from the pages: the row locked and read; a branch
-- town (p_branchtown 1) may not change it once authorised. Its audit row; an
-- invoice number from p_invbranch's counter, taken last, when it is
-- authorised and has none (the counter moved by one write, as
-- counters::take moves it; InvNr's unique key stands behind it); the claim
-- when nobody holds it (Claimed shorter than five); then the page's columns.
-- Names are compared as written (binary), as the program compares them. The
-- answer is one row: outcome 'saved' with the invoice number the order holds
-- (the key's made) and whether the save claimed it, or 'gone' or 'locked'
-- with nothing written.
CREATE PROCEDURE tombstone_update(IN p_key CHAR(32), IN p_tranid BIGINT, IN p_branchtown INT, IN p_user TEXT CHARACTER SET utf8mb4,
    IN p_invbranch VARCHAR(60) CHARACTER SET utf8mb4, IN p_values LONGTEXT CHARACTER SET utf8mb4, IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_n INT;
  DECLARE v_auth VARCHAR(100) CHARACTER SET utf8mb4;
  DECLARE v_inv VARCHAR(20) CHARACTER SET utf8mb4;
  DECLARE v_claimed VARCHAR(100) CHARACTER SET utf8mb4;
  DECLARE v_claim INT DEFAULT 0;
  DECLARE v_take INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    RESIGNAL;
  END;
  IF p_key IS NOT NULL THEN
    START TRANSACTION;
  END IF;
  SELECT COUNT(*), COALESCE(MAX(AuthName), ''), COALESCE(MAX(InvNr), ''), COALESCE(MAX(Claimed), '')
    INTO v_n, v_auth, v_inv, v_claimed FROM tombstone WHERE tranid = p_tranid FOR UPDATE;
  IF v_n = 0 OR (p_branchtown <> 0 AND BINARY v_auth <> 'None') THEN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    SELECT IF(v_n = 0, 'gone', 'locked') AS outcome, '' AS invnr, 0 AS claimed;
  ELSE
    SET v_claim = CHAR_LENGTH(v_claimed) < 5;
    INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
      VALUES (JSON_VALUE(p_audit, '$.user'), current_timestamp, JSON_VALUE(p_audit, '$.member'),
        JSON_VALUE(p_audit, '$.description'), JSON_VALUE(p_audit, '$.mac'));
    IF CHAR_LENGTH(v_inv) = 0 AND CHAR_LENGTH(v_auth) > 0 AND BINARY v_auth <> 'None' THEN
      UPDATE branch SET tombinv = LAST_INSERT_ID(tombinv) + 1 WHERE branchname = p_invbranch;
      IF ROW_COUNT() > 0 THEN
        SET v_inv = LAST_INSERT_ID();
        SET v_take = 1;
      END IF;
    END IF;
    UPDATE tombstone SET
      `Deceased` = JSON_VALUE(p_values, '$.Deceased'), `decid` = JSON_VALUE(p_values, '$.decid'),
      `BranchClaim` = JSON_VALUE(p_values, '$.BranchClaim'), `AuthNo` = JSON_VALUE(p_values, '$.AuthNo'),
      `BranchRef` = JSON_VALUE(p_values, '$.BranchRef'), `StoneNr` = JSON_VALUE(p_values, '$.StoneNr'),
      `stoneam` = JSON_VALUE(p_values, '$.stoneam'), `DateDeath` = JSON_VALUE(p_values, '$.DateDeath'),
      `Branch` = JSON_VALUE(p_values, '$.Branch'), `TombStoneOrder` = JSON_VALUE(p_values, '$.TombStoneOrder'),
      `JobNo` = JSON_VALUE(p_values, '$.JobNo'), `Destination` = JSON_VALUE(p_values, '$.Destination'),
      `baseam` = JSON_VALUE(p_values, '$.baseam'), `yard` = JSON_VALUE(p_values, '$.yard'), `osize` = JSON_VALUE(p_values, '$.osize'),
      `DateFun` = JSON_VALUE(p_values, '$.DateFun'), `DateRec` = JSON_VALUE(p_values, '$.DateRec'),
      `GraveCleaned` = JSON_VALUE(p_values, '$.GraveCleaned'), `GraveCover` = JSON_VALUE(p_values, '$.GraveCover'),
      `coldate` = JSON_VALUE(p_values, '$.coldate'), `UnVeilDate` = JSON_VALUE(p_values, '$.UnVeilDate'),
      `ErectDate` = JSON_VALUE(p_values, '$.ErectDate'),
      `ErectionAddress` = JSON_VALUE(p_values, '$.ErectionAddress'),
      `ArrangeName` = JSON_VALUE(p_values, '$.ArrangeName'),
      `ArrangeContact` = JSON_VALUE(p_values, '$.ArrangeContact'), `InvAmount` = JSON_VALUE(p_values, '$.InvAmount'),
      `Purchaser` = JSON_VALUE(p_values, '$.Purchaser'), `PurTelW` = JSON_VALUE(p_values, '$.PurTelW'),
      `PurTelH` = JSON_VALUE(p_values, '$.PurTelH'), `PurTelC` = JSON_VALUE(p_values, '$.PurTelC'),
      `latefee` = JSON_VALUE(p_values, '$.latefee'), `curb` = JSON_VALUE(p_values, '$.curb'),
      `curbam` = JSON_VALUE(p_values, '$.curbam'), `ledger2` = JSON_VALUE(p_values, '$.ledger2'),
      `ledgeam2` = JSON_VALUE(p_values, '$.ledgeam2'), `ledger3` = JSON_VALUE(p_values, '$.ledger3'),
      `ledgeam3` = JSON_VALUE(p_values, '$.ledgeam3'), `ledger` = JSON_VALUE(p_values, '$.ledger'),
      `ledgeam` = JSON_VALUE(p_values, '$.ledgeam'), `bass` = JSON_VALUE(p_values, '$.bass'),
      `erecam` = JSON_VALUE(p_values, '$.erecam'), `bass2` = JSON_VALUE(p_values, '$.bass2'),
      `baseam2` = JSON_VALUE(p_values, '$.baseam2'), `wordam` = JSON_VALUE(p_values, '$.wordam'),
      `transam` = JSON_VALUE(p_values, '$.transam'), `obsam` = JSON_VALUE(p_values, '$.obsam'),
      `angam` = JSON_VALUE(p_values, '$.angam'), `odoest` = JSON_VALUE(p_values, '$.odoest'),
      `roadacc` = JSON_VALUE(p_values, '$.roadacc'), `addworkam` = JSON_VALUE(p_values, '$.addworkam'),
      `addwork` = JSON_VALUE(p_values, '$.addwork'), `gpse` = JSON_VALUE(p_values, '$.gpse'),
      `gpss` = JSON_VALUE(p_values, '$.gpss'), `layb` = JSON_VALUE(p_values, '$.layb'),
      `StoneName` = JSON_VALUE(p_values, '$.StoneName'), `StoneDate1` = JSON_VALUE(p_values, '$.StoneDate1'),
      `StoneDate2` = JSON_VALUE(p_values, '$.StoneDate2'), `StoneMess` = JSON_VALUE(p_values, '$.StoneMess'),
      `stonemess2` = JSON_VALUE(p_values, '$.stonemess2'), `Comment` = JSON_VALUE(p_values, '$.Comment'),
      `wordbase` = JSON_VALUE(p_values, '$.wordbase'), `wordpill` = JSON_VALUE(p_values, '$.wordpill'),
      `wordledg` = JSON_VALUE(p_values, '$.wordledg'), InvNr = IF(v_take, v_inv, InvNr),
      Claimed = IF(v_claim, p_user, Claimed), ClaimDate = IF(v_claim, current_timestamp, ClaimDate)
      WHERE tranid = p_tranid;
    IF p_key IS NOT NULL THEN
      INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, v_inv);
      COMMIT;
    END IF;
    SELECT 'saved' AS outcome, v_inv AS invnr, v_claim AS claimed;
  END IF;
END;

-- Authorise taken on an order: the row locked and the step still open
-- (AuthName "None" or empty, as the other steps' guards read it); an invoice
-- number from p_invbranch's counter when the order has none, taken after the
-- order's lock as tombstone_update takes it; then the stamp. The answer is one
-- row: outcome 'saved' with the invoice number the order holds (the key's
-- made), or 'gone', or 'taken' with who holds the step, nothing written.
CREATE PROCEDURE tombstone_authorise(IN p_key CHAR(32), IN p_tranid BIGINT, IN p_user TEXT CHARACTER SET utf8mb4, IN p_date DATE,
    IN p_invbranch VARCHAR(60) CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_n INT;
  DECLARE v_auth VARCHAR(100) CHARACTER SET utf8mb4;
  DECLARE v_inv VARCHAR(20) CHARACTER SET utf8mb4;
  DECLARE v_take INT DEFAULT 0;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    RESIGNAL;
  END;
  IF p_key IS NOT NULL THEN
    START TRANSACTION;
  END IF;
  SELECT COUNT(*), MAX(AuthName), TRIM(COALESCE(MAX(InvNr), '')) INTO v_n, v_auth, v_inv
    FROM tombstone WHERE tranid = p_tranid FOR UPDATE;
  IF v_n = 0 OR COALESCE(v_auth, 'None') NOT IN ('None', '') THEN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    SELECT IF(v_n = 0, 'gone', 'taken') AS outcome, COALESCE(v_auth, '') AS who, '' AS invnr;
  ELSE
    IF CHAR_LENGTH(v_inv) = 0 THEN
      UPDATE branch SET tombinv = LAST_INSERT_ID(tombinv) + 1 WHERE branchname = p_invbranch;
      IF ROW_COUNT() > 0 THEN
        SET v_inv = LAST_INSERT_ID();
        SET v_take = 1;
      END IF;
    END IF;
    UPDATE tombstone SET AuthName = p_user, AuthDate = p_date, InvNr = IF(v_take, v_inv, InvNr) WHERE tranid = p_tranid;
    IF p_key IS NOT NULL THEN
      INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, v_inv);
      COMMIT;
    END IF;
    SELECT 'saved' AS outcome, '' AS who, v_inv AS invnr;
  END IF;
END;

-- A receipt on an order, one save: the order locked and its slots read; a
-- seventh receipt, a balance that is not whole rands, an order gone, an
-- amount below one rand ('zero') or above the balance on file ('above', with
-- that balance), is refused before a number is taken. Then the number, last, as
-- funrec_tombstone takes it for p_branch (its funrec row with the balance
-- after the receipt), the slot, the balance and the audit rows (p_audit a
-- JSON array of audit::row() objects). The answer is one row: outcome
-- 'saved' with the number (the key's made), the slot, the balance, the
-- branch's telephone, payer and stone number; or 'gone', 'full', 'balance',
-- 'nocounter' with nothing written.
CREATE PROCEDURE tombstone_receipt(IN p_key CHAR(32), IN p_tranid BIGINT, IN p_branch VARCHAR(60) CHARACTER SET utf8mb4,
    IN p_user TEXT CHARACTER SET utf8mb4, IN p_amount BIGINT, IN p_typed VARCHAR(30) CHARACTER SET utf8mb4, IN p_date DATE,
    IN p_comments TEXT CHARACTER SET utf8mb4, IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_n INT;
  DECLARE v_slot INT;
  DECLARE v_i INT DEFAULT 0;
  DECLARE v_bal TEXT CHARACTER SET utf8mb4;
  DECLARE v_new BIGINT;
  DECLARE v_nr BIGINT;
  DECLARE v_payer TEXT CHARACTER SET utf8mb4;
  DECLARE v_tel TEXT CHARACTER SET utf8mb4;
  DECLARE v_stone TEXT CHARACTER SET utf8mb4;
  DECLARE v_job TEXT CHARACTER SET utf8mb4;
  DECLARE v_cell TEXT CHARACTER SET utf8mb4;
  DECLARE v_outcome VARCHAR(10) DEFAULT 'saved';
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    RESIGNAL;
  END;
  IF p_key IS NOT NULL THEN
    START TRANSACTION;
  END IF;
  SELECT COUNT(*), TRIM(COALESCE(MAX(balance), '')), MAX(Purchaser), MAX(PurTelC), MAX(StoneNr), MAX(JobNo),
      CASE WHEN TRIM(COALESCE(MAX(Rec1Nr), '')) = '' THEN 1 WHEN TRIM(COALESCE(MAX(Rec2Nr), '')) = '' THEN 2
        WHEN TRIM(COALESCE(MAX(Rec3Nr), '')) = '' THEN 3 WHEN TRIM(COALESCE(MAX(Rec4Nr), '')) = '' THEN 4
        WHEN TRIM(COALESCE(MAX(Rec5Nr), '')) = '' THEN 5 WHEN TRIM(COALESCE(MAX(Rec6Nr), '')) = '' THEN 6 ELSE 0 END
    INTO v_n, v_bal, v_payer, v_cell, v_stone, v_job, v_slot
    FROM tombstone WHERE tranid = p_tranid FOR UPDATE;
  IF v_n = 0 THEN
    SET v_outcome = 'gone';
  ELSEIF v_slot = 0 THEN
    SET v_outcome = 'full';
  ELSEIF v_bal <> '' AND v_bal NOT REGEXP '^-?[0-9]{1,15}$' THEN
    SET v_outcome = 'balance';
  ELSEIF p_amount IS NULL OR p_amount < 1 THEN
    SET v_outcome = 'zero';
  ELSEIF p_amount > IF(v_bal = '', 0, CAST(v_bal AS SIGNED)) THEN
    SET v_outcome = 'above';
  END IF;
  IF v_outcome = 'saved' THEN
    SET v_new = IF(v_bal = '', 0, CAST(v_bal AS SIGNED)) - p_amount;
    SET v_tel = (SELECT BranchTel FROM branch WHERE branchname = p_branch ORDER BY tranid LIMIT 1);
    CALL funrec_tombstone(p_branch, p_user, v_payer, CAST(p_amount AS CHAR), p_date, CAST(v_new AS CHAR), p_comments, v_stone, v_job, v_cell,
      v_nr);
    IF v_nr IS NULL THEN
      SET v_outcome = 'nocounter';
    END IF;
  END IF;
  IF v_outcome <> 'saved' THEN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    SELECT v_outcome AS outcome, '' AS number, 0 AS slot, IF(v_outcome = 'above', CAST(IF(v_bal = '', '0', v_bal) AS SIGNED), 0) AS balance,
      '' AS tel, '' AS payer, '' AS stonenr;
  ELSE
    UPDATE tombstone SET
      Rec1Nr = IF(v_slot = 1, v_nr, Rec1Nr), Rec1Am = IF(v_slot = 1, p_typed, Rec1Am), Rec1Date = IF(v_slot = 1, p_date, Rec1Date),
      Rec2Nr = IF(v_slot = 2, v_nr, Rec2Nr), Rec2Am = IF(v_slot = 2, p_typed, Rec2Am), Rec2Date = IF(v_slot = 2, p_date, Rec2Date),
      Rec3Nr = IF(v_slot = 3, v_nr, Rec3Nr), Rec3Am = IF(v_slot = 3, p_typed, Rec3Am), Rec3Date = IF(v_slot = 3, p_date, Rec3Date),
      Rec4Nr = IF(v_slot = 4, v_nr, Rec4Nr), Rec4Am = IF(v_slot = 4, p_typed, Rec4Am), Rec4Date = IF(v_slot = 4, p_date, Rec4Date),
      Rec5Nr = IF(v_slot = 5, v_nr, Rec5Nr), Rec5Am = IF(v_slot = 5, p_typed, Rec5Am), Rec5Date = IF(v_slot = 5, p_date, Rec5Date),
      Rec6Nr = IF(v_slot = 6, v_nr, Rec6Nr), Rec6Am = IF(v_slot = 6, p_typed, Rec6Am), Rec6Date = IF(v_slot = 6, p_date, Rec6Date),
      balance = CAST(v_new AS CHAR)
      WHERE tranid = p_tranid;
    WHILE v_i < JSON_LENGTH(p_audit) DO
      INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
        VALUES (JSON_VALUE(p_audit, CONCAT('$[', v_i, '].user')), current_timestamp, JSON_VALUE(p_audit, CONCAT('$[', v_i, '].member')),
          JSON_VALUE(p_audit, CONCAT('$[', v_i, '].description')), JSON_VALUE(p_audit, CONCAT('$[', v_i, '].mac')));
      SET v_i = v_i + 1;
    END WHILE;
    IF p_key IS NOT NULL THEN
      INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, v_nr);
      COMMIT;
    END IF;
    SELECT 'saved' AS outcome, CAST(v_nr AS CHAR) AS number, v_slot AS slot, v_new AS balance, COALESCE(v_tel, '') AS tel,
      COALESCE(v_payer, '') AS payer, COALESCE(v_stone, '') AS stonenr;
  END IF;
END;

-- The stones returned to the workshop and not yet decided, with the audit row
-- of the list's opening (the shape without a member), in one round trip.
CREATE PROCEDURE tombstone_returned(IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  INSERT INTO accesslog (`User`, `Date`, Description, mac)
    VALUES (JSON_VALUE(p_audit, '$.user'), current_timestamp, JSON_VALUE(p_audit, '$.description'), JSON_VALUE(p_audit, '$.mac'));
  SELECT tranid, Deceased, StoneNr, Branch FROM tombstone WHERE retname <> 'None' AND wherestto IS NULL ORDER BY tranid;
END;

-- The order search by the deceased's identity number: the first order of the
-- number; when there is none, the claim of claims_tombstone (locked) makes one,
-- only while still no order has the number (so of two searches at once one
-- makes it and the other finds it), with p_birth as the stone's birth date
-- (p_birthok 0: the number's year is no number and nothing is made). The audit
-- row p_found or p_notfound (audit::row() shape). The answer is one row:
-- outcome 'found' or 'made' with the order as tombstone_open gives it, or
-- 'notfound' or 'badyear' alone. With p_key the making commits with that key
-- (made: the order's tranid); a null key makes it part of the caller's
-- transaction.
CREATE PROCEDURE tombstone_search(IN p_key CHAR(32), IN p_decid VARCHAR(20) CHARACTER SET utf8mb4, IN p_birth DATE, IN p_birthok INT,
    IN p_found LONGTEXT CHARACTER SET utf8mb4, IN p_notfound LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_id BIGINT DEFAULT NULL;
  DECLARE v_outcome VARCHAR(10) DEFAULT 'found';
  DECLARE v_claim BIGINT;
  DECLARE v_ini, v_sur, v_tombnr, v_claimsur, v_claimtel, v_lidno TEXT CHARACTER SET utf8mb4;
  DECLARE v_death DATE;
  DECLARE v_audit LONGTEXT CHARACTER SET utf8mb4;
  DECLARE v_member TEXT CHARACTER SET utf8mb4 DEFAULT '';
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    RESIGNAL;
  END;
  SELECT MIN(tranid) INTO v_id FROM tombstone WHERE decid = p_decid;
  IF v_id IS NULL THEN
    IF p_key IS NOT NULL THEN
      START TRANSACTION;
    END IF;
    CALL claims_tombstone(p_decid, v_claim, v_ini, v_sur, v_tombnr, v_claimsur, v_claimtel, v_lidno, v_death);
    IF v_claim IS NULL THEN
      SET v_outcome = 'notfound';
    ELSEIF p_birthok = 0 THEN
      SET v_outcome = 'badyear';
    ELSE
      -- Read again under the claim's lock: a search that held it first has made the order.
      SELECT MIN(tranid) INTO v_id FROM tombstone WHERE decid = p_decid FOR UPDATE;
      IF v_id IS NULL THEN
        INSERT INTO tombstone (Deceased, StoneNr, DateDeath, DateFun, StoneName, StoneDate1, StoneDate2, ArrangeName, ArrangeContact,
            AuthName, StoneCut, StoneErect, InvAmount, Stonedone, decid, ismemb, membstone, layb, transname, docrecwho, funname, retname,
            reusewho)
          VALUES (CONCAT(COALESCE(v_ini, ''), ' ', COALESCE(v_sur, '')), v_tombnr, v_death, v_death,
            CONCAT(COALESCE(v_ini, ''), ' ', COALESCE(v_sur, '')), p_birth, v_death, v_claimsur, v_claimtel, 'None', 'None', 'None', '0',
            'None', p_decid, v_lidno, v_tombnr, 'N', 'None', 'None', 'None', 'None', 'None');
        SET v_id = LAST_INSERT_ID();
        SET v_outcome = 'made';
      END IF;
    END IF;
    IF v_outcome IN ('found', 'made') THEN
      SET v_audit = p_found;
      SELECT TRIM(COALESCE(ismemb, '')) INTO v_member FROM tombstone WHERE tranid = v_id;
    ELSE
      SET v_audit = p_notfound;
    END IF;
    INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
      VALUES (JSON_VALUE(v_audit, '$.user'), current_timestamp,
        IF(v_member IN ('', 'N', 'Y', 'None'), '', LEFT(v_member, JSON_VALUE(v_audit, '$.memberroom'))), JSON_VALUE(v_audit, '$.description'),
        JSON_VALUE(v_audit, '$.mac'));
    IF p_key IS NOT NULL THEN
      IF v_outcome = 'made' THEN
        INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, v_id);
      END IF;
      COMMIT;
    END IF;
  ELSE
    SELECT TRIM(COALESCE(ismemb, '')) INTO v_member FROM tombstone WHERE tranid = v_id;
    INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
      VALUES (JSON_VALUE(p_found, '$.user'), current_timestamp,
        IF(v_member IN ('', 'N', 'Y', 'None'), '', LEFT(v_member, JSON_VALUE(p_found, '$.memberroom'))), JSON_VALUE(p_found, '$.description'),
        JSON_VALUE(p_found, '$.mac'));
  END IF;
  IF v_outcome IN ('found', 'made') THEN
    SELECT v_outcome AS outcome, t.*,
        (SELECT COUNT(*) FROM tombstone o WHERE o.StoneNr = t.StoneNr AND o.StoneCut = 'None' AND o.AuthName <> 'None') AS openforstone,
        (SELECT COUNT(*) FROM tombstone o WHERE o.StoneNr = t.StoneNr AND o.StoneCut = 'None') AS uncutforstone
      FROM tombstone t WHERE t.tranid = v_id;
  ELSE
    SELECT v_outcome AS outcome;
  END IF;
END;

-- A no-stock authorisation number issued, in one round trip: its row (unused,
-- with who issued it and at which branch), the audit row, and with p_key
-- its save key (made: the number) and COMMIT. A number held already fails
-- on tombauth's unique key and writes nothing. The answer: the number.
CREATE PROCEDURE tombauth_issue(IN p_key CHAR(32), IN p_authno VARCHAR(10) CHARACTER SET utf8mb4, IN p_user TEXT CHARACTER SET utf8mb4,
    IN p_branch VARCHAR(60) CHARACTER SET utf8mb4, IN p_comment TEXT CHARACTER SET utf8mb4, IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    RESIGNAL;
  END;
  IF p_key IS NOT NULL THEN
    START TRANSACTION;
  END IF;
  INSERT INTO tombauth (authno, username, branch, dateauth, authcomm, used)
    VALUES (p_authno, p_user, p_branch, current_timestamp, p_comment, 'N');
  INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
    VALUES (JSON_VALUE(p_audit, '$.user'), current_timestamp, JSON_VALUE(p_audit, '$.member'), JSON_VALUE(p_audit, '$.description'),
      JSON_VALUE(p_audit, '$.mac'));
  IF p_key IS NOT NULL THEN
    INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, p_authno);
    COMMIT;
  END IF;
  SELECT 'saved' AS outcome, p_authno AS authno;
END;

-- An image stored with its file in one round trip: the row, its save key
-- (made: the new tranid) and the audit row, committed together. A null key
-- makes it part of the caller's transaction.
CREATE PROCEDURE stoneimage_add(IN p_key CHAR(32), IN p_user TEXT CHARACTER SET utf8mb4, IN p_description TEXT CHARACTER SET utf8mb4,
    IN p_type VARCHAR(10) CHARACTER SET utf8mb4, IN p_ref VARCHAR(30) CHARACTER SET utf8mb4, IN p_image LONGBLOB,
    IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_id BIGINT;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    IF p_key IS NOT NULL THEN
      ROLLBACK;
    END IF;
    RESIGNAL;
  END;
  IF p_key IS NOT NULL THEN
    START TRANSACTION;
  END IF;
  INSERT INTO stoneimage (`user`, description, datemod, imagetype, stoneref, image1)
    VALUES (p_user, p_description, current_timestamp, p_type, p_ref, p_image);
  SET v_id = LAST_INSERT_ID();
  INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
    VALUES (JSON_VALUE(p_audit, '$.user'), current_timestamp, JSON_VALUE(p_audit, '$.member'), JSON_VALUE(p_audit, '$.description'),
      JSON_VALUE(p_audit, '$.mac'));
  IF p_key IS NOT NULL THEN
    INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, v_id);
    COMMIT;
  END IF;
  SELECT 'saved' AS outcome, v_id AS tranid;
END;

-- An order's images listed, with the audit row of opening the list.
CREATE PROCEDURE stoneimage_list(IN p_ref VARCHAR(30) CHARACTER SET utf8mb4, IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
    VALUES (JSON_VALUE(p_audit, '$.user'), current_timestamp, JSON_VALUE(p_audit, '$.member'), JSON_VALUE(p_audit, '$.description'),
      JSON_VALUE(p_audit, '$.mac'));
  SELECT tranid, `user`, datemod, description FROM stoneimage WHERE stoneref = p_ref ORDER BY tranid;
END;

-- The marketing call list with the audit row of opening it, in one round
-- trip (none when p_audit is null): the funerals that died strictly between the two days (by their death
-- date's index), no stone with the arrangement, an identity number that no
-- tombstone order has, not marked "do not phone"; with the mark's key (0
-- while none).
CREATE PROCEDURE tombmark_list(IN p_from DATE, IN p_to DATE, IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  IF p_audit IS NOT NULL THEN
    INSERT INTO accesslog (`User`, `Date`, Description, mac)
      VALUES (JSON_VALUE(p_audit, '$.user'), current_timestamp, JSON_VALUE(p_audit, '$.description'), JSON_VALUE(p_audit, '$.mac'));
  END IF;
  SELECT COALESCE(m.tranid, 0) AS markid, f.ReportName, f.ReportRel, f.DeathDate, f.DecName, f.Branch, f.ReportPhone, f.tranid
    FROM funeral f FORCE INDEX (funeral_deathdate)
    LEFT JOIN tombmark m ON m.funid = CAST(f.tranid AS CHAR)
    LEFT JOIN tombstone t ON t.decid = f.DecId
    WHERE f.DeathDate > p_from AND f.DeathDate < p_to AND f.StoneDesc = '' AND f.DecId <> '' AND t.tranid IS NULL
      AND COALESCE(m.dontphone, '0') <> '1'
    ORDER BY f.DeathDate, f.tranid;
END;
