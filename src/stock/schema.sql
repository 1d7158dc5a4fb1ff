-- Stock, stocktakes, transfers, order requests and assets.

-- Receipts for money that is neither a premium nor a funeral payment (cash
-- sales, policy-document fees), numbered per branch from otherrec: a receipt
-- is identified by RecNr together with Branch.
CREATE TABLE IF NOT EXISTS otherkwit (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  RecNr VARCHAR(30) NULL,
  RecDate DATETIME NULL,
  RecAmount VARCHAR(20) NULL,
  PaidFor TEXT NULL,
  Comments TEXT NULL,
  `User` VARCHAR(100) NULL,
  DateMod DATETIME NULL,
  Branch VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY otherkwit_branch (Branch, RecNr),
  KEY otherkwit_datemod (DateMod),
  KEY otherkwit_user (`User`, DateMod)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The catalogue with the quantity on hand: one row per stock code and branch.
-- Prices are digit texts of whole cents (a coffin's selling price, codes
-- "CF...", is read as whole rands by the sales and the arrangements).
CREATE TABLE IF NOT EXISTS stock (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  StockCode VARCHAR(30) NULL,
  Branch VARCHAR(60) NULL,
  Description VARCHAR(150) NULL,
  OnHand INT NOT NULL DEFAULT 0,
  BuyPrice VARCHAR(20) NULL,
  SellPrice VARCHAR(20) NULL,
  specsell VARCHAR(20) NULL,
  Creator VARCHAR(100) NULL,
  minstock INT NULL,
  minfloor INT NULL,
  minsell VARCHAR(20) NULL,
  maxsell VARCHAR(20) NULL,
  built VARCHAR(5) NULL,
  canuse VARCHAR(10) NULL,
  barcode VARCHAR(20) NULL,
  stockmeas VARCHAR(30) NULL,
  PRIMARY KEY (tranid),
  UNIQUE KEY stock_codebranch (StockCode, Branch),
  KEY stock_branch (Branch, StockCode),
  KEY stock_description (Description, Branch),
  KEY stock_barcode (barcode, Branch)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Serialised items (coffins and other numbered items); used is NULL while the
-- item is in stock at its branch.
CREATE TABLE IF NOT EXISTS stockitem (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  stockcode VARCHAR(30) NULL,
  description VARCHAR(150) NULL,
  itemnr VARCHAR(60) NULL,
  daterec DATETIME NULL,
  branch VARCHAR(60) NULL,
  used VARCHAR(255) NULL,
  PRIMARY KEY (tranid),
  KEY stockitem_code (stockcode, branch),
  KEY stockitem_description (description, branch),
  KEY stockitem_itemnr (itemnr, branch)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The movement journal: rows are only ever inserted. StockOnHand is the
-- row's quantity after the movement.
CREATE TABLE IF NOT EXISTS stockmove (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  StockCode VARCHAR(30) NULL,
  MoveAmount VARCHAR(20) NULL,
  Description TEXT NULL,
  MoveDate DATETIME NULL,
  Branch VARCHAR(60) NULL,
  StockOnHand INT NULL,
  `User` VARCHAR(100) NULL,
  ReceiptNr VARCHAR(30) NULL,
  ctnr VARCHAR(60) NULL,
  purord VARCHAR(60) NULL,
  pastnr VARCHAR(60) NULL,
  vehreg VARCHAR(30) NULL,
  stockbef INT NULL,
  stockaft INT NULL,
  vehkm VARCHAR(20) NULL,
  PRIMARY KEY (tranid),
  KEY stockmove_code (StockCode, Branch, MoveDate),
  KEY stockmove_date (MoveDate),
  KEY stockmove_vehicle (vehreg)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Bills of materials: one per built stock code, up to ten components.
CREATE TABLE IF NOT EXISTS stockbuilt (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  stockcode VARCHAR(30) NULL,
  item1 VARCHAR(30) NULL,
  amount1 VARCHAR(5) NULL,
  item2 VARCHAR(30) NULL,
  amount2 VARCHAR(5) NULL,
  item3 VARCHAR(30) NULL,
  amount3 VARCHAR(5) NULL,
  item4 VARCHAR(30) NULL,
  amount4 VARCHAR(5) NULL,
  item5 VARCHAR(30) NULL,
  amount5 VARCHAR(5) NULL,
  item6 VARCHAR(30) NULL,
  amount6 VARCHAR(5) NULL,
  item7 VARCHAR(30) NULL,
  amount7 VARCHAR(5) NULL,
  item8 VARCHAR(30) NULL,
  amount8 VARCHAR(5) NULL,
  item9 VARCHAR(30) NULL,
  amount9 VARCHAR(5) NULL,
  item10 VARCHAR(30) NULL,
  amount10 VARCHAR(5) NULL,
  branch VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY stockbuilt_code (stockcode, branch)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Every change of a quantity on hand: the lines of one posting (a JSON array,
-- see stock/Posting.cpp) in one round trip. Each line finds its stock row (by
-- code or description and branch, the first by key, or by key), changes
-- OnHand relatively, writes its journal row with the quantity after it, and
-- inserts, uses or moves its serial items; a line whose item is no longer in
-- stock at the row's branch posts nothing. A line with a count instead of a
-- change (an inventory count) posts the difference between the count and
-- the quantity on hand, and nothing when there is none. The quantity after
-- a line is taken from its own UPDATE, so a call outside a transaction never
-- journals another workstation's quantity. The answer is one JSON array, an
-- entry a line: the row found (tranid NULL: none), the quantity after the
-- line (as it stands when its item did not move), whether its item moved and
-- the change posted.
CREATE PROCEDURE stock_post(IN p_user VARCHAR(100), IN p_lines LONGTEXT)
BEGIN
  DECLARE i INT DEFAULT 0;
  DECLARE n INT DEFAULT COALESCE(JSON_LENGTH(p_lines), 0);
  DECLARE v_out LONGTEXT DEFAULT '[]';
  DECLARE v_line LONGTEXT;
  DECLARE v_by VARCHAR(1);
  DECLARE v_key VARCHAR(255);
  DECLARE v_branch VARCHAR(255);
  DECLARE v_tranid BIGINT;
  DECLARE v_code VARCHAR(255);
  DECLARE v_rowbranch VARCHAR(255);
  DECLARE v_change INT;
  DECLARE v_onhand INT;
  DECLARE v_item VARCHAR(255);
  DECLARE v_itemok INT;
  DECLARE v_count INT;
  WHILE i < n DO
    SET v_line = JSON_EXTRACT(p_lines, CONCAT('$[', i, ']'));
    SET v_by = JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.by'));
    SET v_key = JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.key'));
    SET v_branch = JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.branch'));
    SET v_change = COALESCE(JSON_EXTRACT(v_line, '$.change'), 0);
    SET v_item = JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.item'));
    SET v_count = JSON_EXTRACT(v_line, '$.count');
    SET v_tranid = NULL, v_code = NULL, v_rowbranch = NULL, v_onhand = NULL, v_itemok = NULL;
    SET @stock_post_after = NULL, @stock_post_change = NULL;
    IF v_by = 'c' THEN
      SET v_tranid = (SELECT tranid FROM stock WHERE StockCode = v_key AND Branch = v_branch ORDER BY tranid LIMIT 1);
    ELSEIF v_by = 'd' THEN
      SET v_tranid = (SELECT tranid FROM stock WHERE Description = v_key AND Branch = v_branch ORDER BY tranid LIMIT 1);
    ELSE
      SET v_tranid = (SELECT tranid FROM stock WHERE tranid = v_key);
    END IF;
    IF v_tranid IS NOT NULL THEN
      SET v_code = (SELECT StockCode FROM stock WHERE tranid = v_tranid);
      SET v_rowbranch = (SELECT Branch FROM stock WHERE tranid = v_tranid);
      IF v_item IS NOT NULL THEN
        UPDATE stockitem
          SET used = IF(JSON_CONTAINS_PATH(v_line, 'one', '$.itemUsed'), JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.itemUsed')), used),
            branch = COALESCE(JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.itemTo')), branch)
          WHERE itemnr = v_item AND branch = v_rowbranch AND stockcode = v_code AND used IS NULL ORDER BY tranid LIMIT 1;
        SET v_itemok = ROW_COUNT();
      END IF;
      IF v_itemok IS NULL OR v_itemok = 1 THEN
        -- The change (a count's difference) and the quantity after it are
        -- read from the row as this statement changes it.
        UPDATE stock SET OnHand = (@stock_post_after := OnHand +
              (@stock_post_change := IF(v_count IS NULL, v_change, v_count - OnHand))),
            canuse = IF(JSON_CONTAINS_PATH(v_line, 'one', '$.canuse'),
              IF(JSON_TYPE(JSON_EXTRACT(v_line, '$.canuse')) = 'NULL', NULL, JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.canuse'))), canuse)
          WHERE tranid = v_tranid;
        SET v_onhand = @stock_post_after, v_change = @stock_post_change;
        -- The row went between finding it and changing it: not found.
        IF v_onhand IS NULL THEN
          SET v_tranid = NULL, v_code = NULL, v_rowbranch = NULL;
        ELSEIF JSON_CONTAINS_PATH(v_line, 'one', '$.newItems') THEN
          INSERT INTO stockitem (stockcode, description, itemnr, daterec, branch)
            SELECT s.StockCode, s.Description, j.nr, current_timestamp, s.Branch
            FROM stock s JOIN JSON_TABLE(JSON_EXTRACT(v_line, '$.newItems'), '$[*]' COLUMNS (nr VARCHAR(255) PATH '$')) j
            WHERE s.tranid = v_tranid;
        END IF;
        IF v_onhand IS NULL THEN
          SET v_change = 0;
        ELSEIF JSON_CONTAINS_PATH(v_line, 'one', '$.vehreg') THEN
          INSERT INTO stockmove (StockCode, MoveAmount, Description, MoveDate, `User`, vehreg, stockbef, stockaft, vehkm)
            VALUES (v_code, JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.amount')), JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.reason')),
              COALESCE(JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.date')), current_timestamp), p_user,
              JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.vehreg')), v_onhand - v_change, v_onhand,
              JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.vehkm')));
        ELSEIF JSON_CONTAINS_PATH(v_line, 'one', '$.reason') AND (v_count IS NULL OR v_change <> 0) THEN
          INSERT INTO stockmove (StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, `User`, ReceiptNr, ctnr,
              purord, pastnr)
            VALUES (v_code, COALESCE(JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.amount')), CAST(v_change AS CHAR)),
              JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.reason')),
              COALESCE(JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.date')), current_timestamp), v_rowbranch, v_onhand, p_user,
              JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.receipt')), JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.ctnr')),
              JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.purord')), JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.pastnr')));
        END IF;
      ELSE
        SET v_onhand = (SELECT OnHand FROM stock WHERE tranid = v_tranid);
      END IF;
    END IF;
    SET v_out = JSON_ARRAY_APPEND(v_out, '$', JSON_OBJECT('tranid', v_tranid, 'code', v_code, 'branch', v_rowbranch,
      'onhand', v_onhand, 'itemok', v_itemok, 'change', IF(v_onhand IS NULL OR (v_itemok IS NOT NULL AND v_itemok <> 1), 0, v_change)));
    SET i = i + 1;
  END WHILE;
  SELECT v_out AS posted;
END;

-- ---------------------------------------------------------------------------
-- Stocktakes and transfer requests.

-- Counts of a branch's coffins beside the quantity the system held when each
-- was recorded (stocktakedemo: the trial counts). The per-branch markers of
-- the counting cycle are columns of stock named after the branch's first
-- three characters (and those followed by "demo"): hvx --init-db adds them
-- for every branch present.
CREATE TABLE IF NOT EXISTS stocktake (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  datedone DATETIME NULL,
  desc1 VARCHAR(150) NULL,
  tot1 INT NULL,
  actonhand INT NULL,
  code1 VARCHAR(30) NULL,
  PRIMARY KEY (tranid),
  KEY stocktake_branch (branch, datedone)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS stocktakedemo (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  datedone DATETIME NULL,
  desc1 VARCHAR(150) NULL,
  tot1 INT NULL,
  actonhand INT NULL,
  code1 VARCHAR(30) NULL,
  PRIMARY KEY (tranid),
  KEY stocktakedemo_branch (branch, datedone)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Requests to move a coffin between branches, with the serial item, driver
-- and vehicle assigned to them and the two coffin inspections (a step's
-- string holds Y or N for each of its seven boxes).
CREATE TABLE IF NOT EXISTS stockman (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  datedone DATETIME NULL,
  tranwhat VARCHAR(150) NULL,
  tranquan VARCHAR(20) NULL,
  frombranch VARCHAR(60) NULL,
  tobranch VARCHAR(60) NULL,
  status1 VARCHAR(20) NULL,
  comment TEXT NULL,
  trandate DATETIME NULL,
  trantype VARCHAR(60) NULL,
  stockitem VARCHAR(60) NULL,
  itemwho VARCHAR(100) NULL,
  itemwhen DATETIME NULL,
  stdriver VARCHAR(100) NULL,
  stveh VARCHAR(30) NULL,
  workwho VARCHAR(100) NULL,
  workwhen DATETIME NULL,
  depart DATETIME NULL,
  senduser VARCHAR(100) NULL,
  senddate DATETIME NULL,
  sendstr VARCHAR(10) NULL,
  sendir VARCHAR(60) NULL,
  recuser VARCHAR(100) NULL,
  recdate DATETIME NULL,
  recstr VARCHAR(10) NULL,
  recir VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY stockman_from (frombranch, status1),
  KEY stockman_to (tobranch, status1),
  KEY stockman_status (status1)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A stocktake's list, and its counts recorded first, in one round trip. The
-- branch's marker (its stem, followed by "demo" in a trial) is looked up
-- among the columns stock has and quoted; when there is none the answer is
-- one row with state 'markers' and nothing is written. Counts (a JSON array
-- of {"d": description, "t": count}) are recorded in their order with the
-- OnHand and StockCode of the branch's first row of the description (0 and
-- empty when it has none), and every row of the branch with a counted
-- description is marked 'Yes'. With p_after (a trial on a Monday) the answer
-- is one row with state 'monday' unless a real count of the branch was
-- recorded after it. Otherwise: the coffins still to count, by code (a real
-- count passes over rows whose canuse is set), at most p_limit.
CREATE PROCEDURE stocktake_count(IN p_user VARCHAR(100), IN p_branch VARCHAR(60), IN p_trial INT, IN p_counts LONGTEXT,
    IN p_after DATETIME, IN p_limit INT)
BEGIN
  DECLARE v_stem VARCHAR(64);
  DECLARE v_col VARCHAR(64);
  SET v_stem = CONCAT(LEFT(p_branch, 3), IF(p_trial, 'demo', ''));
  SET v_col = (SELECT column_name FROM information_schema.columns
    WHERE table_schema = database() AND table_name = 'stock' AND column_name = v_stem
      AND CHAR_LENGTH(column_name) = CHAR_LENGTH(v_stem) LIMIT 1);
  IF v_col IS NULL OR LOCATE('`', v_col) > 0 OR LEFT(p_branch, 3) = '' THEN
    SELECT 'markers' AS state, NULL AS Description;
  ELSE
    IF COALESCE(JSON_LENGTH(p_counts), 0) > 0 THEN
      IF p_trial THEN
        INSERT INTO stocktakedemo (`user`, branch, datedone, desc1, tot1, actonhand, code1)
          SELECT p_user, p_branch, current_timestamp, j.d, j.t,
            COALESCE((SELECT s.OnHand FROM stock s WHERE s.Branch = p_branch AND s.Description = j.d ORDER BY s.tranid LIMIT 1), 0),
            COALESCE((SELECT s.StockCode FROM stock s WHERE s.Branch = p_branch AND s.Description = j.d ORDER BY s.tranid LIMIT 1), '')
          FROM JSON_TABLE(p_counts, '$[*]' COLUMNS (n FOR ORDINALITY, d VARCHAR(255) PATH '$.d', t INT PATH '$.t')) j ORDER BY j.n;
      ELSE
        INSERT INTO stocktake (`user`, branch, datedone, desc1, tot1, actonhand, code1)
          SELECT p_user, p_branch, current_timestamp, j.d, j.t,
            COALESCE((SELECT s.OnHand FROM stock s WHERE s.Branch = p_branch AND s.Description = j.d ORDER BY s.tranid LIMIT 1), 0),
            COALESCE((SELECT s.StockCode FROM stock s WHERE s.Branch = p_branch AND s.Description = j.d ORDER BY s.tranid LIMIT 1), '')
          FROM JSON_TABLE(p_counts, '$[*]' COLUMNS (n FOR ORDINALITY, d VARCHAR(255) PATH '$.d', t INT PATH '$.t')) j ORDER BY j.n;
      END IF;
      -- Joined, so each counted description finds its rows by the description's index.
      SET @hvx_stocktake = CONCAT('UPDATE JSON_TABLE(?, ''$[*]'' COLUMNS (d VARCHAR(255) PATH ''$.d'')) j ',
        'JOIN stock s ON s.Description = j.d AND s.Branch = ? SET s.`', v_col, '` = ''Yes''');
      PREPARE hvx_stocktake_mark FROM @hvx_stocktake;
      EXECUTE hvx_stocktake_mark USING p_counts, p_branch;
      DEALLOCATE PREPARE hvx_stocktake_mark;
    END IF;
    IF p_after IS NOT NULL AND NOT EXISTS (SELECT 1 FROM stocktake WHERE branch = p_branch AND datedone > p_after) THEN
      SELECT 'monday' AS state, NULL AS Description;
    ELSE
      SET @hvx_stocktake = CONCAT('SELECT NULL AS state, Description FROM stock WHERE Branch = ? AND StockCode LIKE ''CF%'' AND (`',
        v_col, '` IS NULL OR `', v_col, '` = ''N'')', IF(p_trial, '', ' AND canuse IS NULL'), ' ORDER BY StockCode, tranid LIMIT ?');
      PREPARE hvx_stocktake_list FROM @hvx_stocktake;
      EXECUTE hvx_stocktake_list USING p_branch, p_limit;
      DEALLOCATE PREPARE hvx_stocktake_list;
    END IF;
  END IF;
END;

-- The coffin catalogue's pictures: stockcode holds the Description of the
-- stock rows the picture shows (one picture serves every branch's row of it);
-- the newest row of a description is the one shown. filname is the name the
-- uploader gave, whose extension says how the bytes decode.
CREATE TABLE IF NOT EXISTS stockpic (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  stockcode VARCHAR(150) NULL,
  filname VARCHAR(255) NULL,
  stpic LONGBLOB NULL,
  PRIMARY KEY (tranid),
  KEY stockpic_stockcode (stockcode, tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Order requests: one row per request, ten line slots (a slot without a line
-- holds item and quantity "0"). "2005/01/01", "NoBody" and "None" mark a step
-- not taken yet; the order number (ordernr) comes from Head Office's nextord
-- at authorisation.
CREATE TABLE IF NOT EXISTS orders (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  OrdFrom VARCHAR(100) NULL,
  OrdTo VARCHAR(100) NULL,
  OrdDate DATE NULL,
  Status VARCHAR(20) NULL,
  Completed VARCHAR(2) NULL,
  CompDate DATE NULL,
  compby VARCHAR(100) NULL,
  Received VARCHAR(2) NULL,
  RecDate DATE NULL,
  RecBy VARCHAR(100) NULL,
  authby VARCHAR(100) NULL,
  authtime DATETIME NULL,
  ordernr BIGINT NULL,
  toco TEXT NULL,
  Comment TEXT NULL,
  ordcat VARCHAR(60) NULL,
  isasset VARCHAR(10) NULL,
  repasset VARCHAR(10) NULL,
  repassir TEXT NULL,
  oldassnr TEXT NULL,
  newassnr TEXT NULL,
  havestock VARCHAR(10) NULL,
  stockwait TEXT NULL,
  qvalid DATE NULL,
  invrecwho VARCHAR(100) NULL,
  invrecwhen DATETIME NULL,
  Item1 TEXT NULL,
  Item1Quan VARCHAR(10) NULL,
  Item1Code VARCHAR(30) NULL,
  otherdesc1 TEXT NULL,
  veh1 VARCHAR(20) NULL,
  vehkm1 TEXT NULL,
  pr1 VARCHAR(20) NULL,
  item1send VARCHAR(10) NULL,
  item1rec VARCHAR(10) NULL,
  Item2 TEXT NULL,
  Item2Quan VARCHAR(10) NULL,
  Item2Code VARCHAR(30) NULL,
  otherdesc2 TEXT NULL,
  veh2 VARCHAR(20) NULL,
  vehkm2 TEXT NULL,
  pr2 VARCHAR(20) NULL,
  item2send VARCHAR(10) NULL,
  item2rec VARCHAR(10) NULL,
  Item3 TEXT NULL,
  Item3Quan VARCHAR(10) NULL,
  Item3Code VARCHAR(30) NULL,
  otherdesc3 TEXT NULL,
  veh3 VARCHAR(20) NULL,
  vehkm3 TEXT NULL,
  pr3 VARCHAR(20) NULL,
  item3send VARCHAR(10) NULL,
  item3rec VARCHAR(10) NULL,
  Item4 TEXT NULL,
  Item4Quan VARCHAR(10) NULL,
  Item4Code VARCHAR(30) NULL,
  otherdesc4 TEXT NULL,
  veh4 VARCHAR(20) NULL,
  vehkm4 TEXT NULL,
  pr4 VARCHAR(20) NULL,
  item4send VARCHAR(10) NULL,
  item4rec VARCHAR(10) NULL,
  Item5 TEXT NULL,
  Item5Quan VARCHAR(10) NULL,
  Item5Code VARCHAR(30) NULL,
  otherdesc5 TEXT NULL,
  veh5 VARCHAR(20) NULL,
  vehkm5 TEXT NULL,
  pr5 VARCHAR(20) NULL,
  item5send VARCHAR(10) NULL,
  item5rec VARCHAR(10) NULL,
  Item6 TEXT NULL,
  Item6Quan VARCHAR(10) NULL,
  Item6Code VARCHAR(30) NULL,
  otherdesc6 TEXT NULL,
  veh6 VARCHAR(20) NULL,
  vehkm6 TEXT NULL,
  pr6 VARCHAR(20) NULL,
  item6send VARCHAR(10) NULL,
  item6rec VARCHAR(10) NULL,
  Item7 TEXT NULL,
  Item7Quan VARCHAR(10) NULL,
  Item7Code VARCHAR(30) NULL,
  otherdesc7 TEXT NULL,
  veh7 VARCHAR(20) NULL,
  vehkm7 TEXT NULL,
  pr7 VARCHAR(20) NULL,
  item7send VARCHAR(10) NULL,
  item7rec VARCHAR(10) NULL,
  Item8 TEXT NULL,
  Item8Quan VARCHAR(10) NULL,
  Item8Code VARCHAR(30) NULL,
  otherdesc8 TEXT NULL,
  veh8 VARCHAR(20) NULL,
  vehkm8 TEXT NULL,
  pr8 VARCHAR(20) NULL,
  item8send VARCHAR(10) NULL,
  item8rec VARCHAR(10) NULL,
  Item9 TEXT NULL,
  Item9Quan VARCHAR(10) NULL,
  Item9Code VARCHAR(30) NULL,
  otherdesc9 TEXT NULL,
  veh9 VARCHAR(20) NULL,
  vehkm9 TEXT NULL,
  pr9 VARCHAR(20) NULL,
  item9send VARCHAR(10) NULL,
  item9rec VARCHAR(10) NULL,
  Item10 TEXT NULL,
  Item10Quan VARCHAR(10) NULL,
  Item10Code VARCHAR(30) NULL,
  otherdesc10 TEXT NULL,
  veh10 VARCHAR(20) NULL,
  vehkm10 TEXT NULL,
  pr10 VARCHAR(20) NULL,
  item10send VARCHAR(10) NULL,
  item10rec VARCHAR(10) NULL,
  PRIMARY KEY (tranid),
  KEY orders_from (OrdFrom, Completed, Received),
  KEY orders_to (OrdTo, Completed, Received),
  KEY orders_auth (authby, Completed),
  KEY orders_parts (ordcat, veh1),
  KEY orders_parts2 (ordcat, veh2),
  KEY orders_parts3 (ordcat, veh3),
  KEY orders_parts4 (ordcat, veh4),
  KEY orders_parts5 (ordcat, veh5),
  KEY orders_parts6 (ordcat, veh6),
  KEY orders_parts7 (ordcat, veh7),
  KEY orders_parts8 (ordcat, veh8),
  KEY orders_parts9 (ordcat, veh9)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Scanned documents of an order request (lidno: the order's tranid).
CREATE TABLE IF NOT EXISTS orderimage (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(30) NULL,
  description VARCHAR(255) NULL,
  imagetype VARCHAR(10) NULL,
  imageblob LONGBLOB NULL,
  PRIMARY KEY (tranid),
  KEY orderimage_order (lidno, description)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The asset register, and the journal of its moves between branches.
CREATE TABLE IF NOT EXISTS asset (
  TranId BIGINT NOT NULL AUTO_INCREMENT,
  AssetNr VARCHAR(60) NULL,
  Branch VARCHAR(60) NULL,
  AssetDesc TEXT NULL,
  SerialNr TEXT NULL,
  Part1 TEXT NULL,
  Part2 TEXT NULL,
  Part3 TEXT NULL,
  Part4 TEXT NULL,
  Part5 TEXT NULL,
  Part6 TEXT NULL,
  Part7 TEXT NULL,
  Part1Serial TEXT NULL,
  Part2Serial TEXT NULL,
  Part3Serial TEXT NULL,
  Part4Serial TEXT NULL,
  Part5Serial TEXT NULL,
  Part6Serial TEXT NULL,
  Part7Serial TEXT NULL,
  AssetComm TEXT NULL,
  asscond VARCHAR(30) NULL,
  asserv VARCHAR(2) NULL,
  asservdate DATE NULL,
  asservcomm TEXT NULL,
  PRIMARY KEY (TranId),
  UNIQUE KEY asset_number (AssetNr),
  KEY asset_branch (Branch, AssetNr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE IF NOT EXISTS assetmove (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  assetnr VARCHAR(60) NULL,
  branchnew VARCHAR(60) NULL,
  branchold VARCHAR(60) NULL,
  movedate DATETIME NULL,
  `user` VARCHAR(100) NULL,
  PRIMARY KEY (tranid),
  KEY assetmove_nr (assetnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
