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
  KEY stock_code (StockCode, Branch),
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
-- stock at the row's branch posts nothing. The answer is one JSON array, an
-- entry a line: the row found (tranid NULL: none), the quantity after the
-- line and whether its item moved.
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
  WHILE i < n DO
    SET v_line = JSON_EXTRACT(p_lines, CONCAT('$[', i, ']'));
    SET v_by = JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.by'));
    SET v_key = JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.key'));
    SET v_branch = JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.branch'));
    SET v_change = COALESCE(JSON_EXTRACT(v_line, '$.change'), 0);
    SET v_item = JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.item'));
    SET v_tranid = NULL, v_code = NULL, v_rowbranch = NULL, v_onhand = NULL, v_itemok = NULL;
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
        UPDATE stock SET OnHand = OnHand + v_change,
            canuse = IF(JSON_CONTAINS_PATH(v_line, 'one', '$.canuse'), JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.canuse')), canuse)
          WHERE tranid = v_tranid;
        SET v_onhand = (SELECT OnHand FROM stock WHERE tranid = v_tranid);
        IF JSON_CONTAINS_PATH(v_line, 'one', '$.newItems') THEN
          INSERT INTO stockitem (stockcode, description, itemnr, daterec, branch)
            SELECT s.StockCode, s.Description, j.nr, current_timestamp, s.Branch
            FROM stock s JOIN JSON_TABLE(JSON_EXTRACT(v_line, '$.newItems'), '$[*]' COLUMNS (nr VARCHAR(255) PATH '$')) j
            WHERE s.tranid = v_tranid;
        END IF;
        IF JSON_CONTAINS_PATH(v_line, 'one', '$.vehreg') THEN
          INSERT INTO stockmove (StockCode, MoveAmount, Description, MoveDate, `User`, vehreg, stockbef, stockaft, vehkm)
            VALUES (v_code, JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.amount')), JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.reason')),
              COALESCE(JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.date')), current_timestamp), p_user,
              JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.vehreg')), v_onhand - v_change, v_onhand,
              JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.vehkm')));
        ELSEIF JSON_CONTAINS_PATH(v_line, 'one', '$.reason') THEN
          INSERT INTO stockmove (StockCode, MoveAmount, Description, MoveDate, Branch, StockOnHand, `User`, ReceiptNr, ctnr,
              purord, pastnr)
            VALUES (v_code, JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.amount')), JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.reason')),
              COALESCE(JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.date')), current_timestamp), v_rowbranch, v_onhand, p_user,
              JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.receipt')), JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.ctnr')),
              JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.purord')), JSON_UNQUOTE(JSON_EXTRACT(v_line, '$.pastnr')));
        END IF;
      END IF;
    END IF;
    SET v_out = JSON_ARRAY_APPEND(v_out, '$', JSON_OBJECT('tranid', v_tranid, 'code', v_code, 'branch', v_rowbranch,
      'onhand', v_onhand, 'itemok', v_itemok));
    SET i = i + 1;
  END WHILE;
  SELECT v_out AS posted;
END;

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
  KEY orders_parts (ordcat, veh1)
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
  KEY asset_nr (AssetNr),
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
