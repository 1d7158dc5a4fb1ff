-- Funeral, tombstone and coffin or flower receipts. The branch deposits read
-- them by branch and key; the amount is text as the receipt took it (rands,
-- with or without a decimal part after "." or ","; cents as digits on an
-- arrangement). Receipts on an arrangement have no branch and no datemod, so
-- neither the deposits nor the reprint list find them. Every number this
-- program hands out is also in recnrkey, whose key lets no two rows share it;
-- rows of the older program (several branches once numbered alike) leave it
-- empty.
CREATE TABLE IF NOT EXISTS funrec (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  branch VARCHAR(60) NULL,
  datemod DATETIME NULL DEFAULT current_timestamp(),
  recnr VARCHAR(30) NULL,
  recnrkey VARCHAR(30) NULL,
  amount VARCHAR(30) NULL,
  payer TEXT NULL,
  recdate DATE NULL,
  balance VARCHAR(30) NULL,
  `user` VARCHAR(100) NULL,
  comments TEXT NULL,
  decid VARCHAR(20) NULL,
  deceased TEXT NULL,
  mortno VARCHAR(20) NULL,
  payercont VARCHAR(40) NULL,
  what VARCHAR(20) NULL,
  stonenr VARCHAR(30) NULL,
  jobnr VARCHAR(30) NULL,
  stonetel VARCHAR(40) NULL,
  item TEXT NULL,
  cofname VARCHAR(150) NULL,
  itemnr VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY funrec_branch (branch, tranid),
  KEY funrec_recnr (recnr),
  UNIQUE KEY funrec_recnrkey (recnrkey),
  KEY funrec_user (`user`, datemod),
  KEY funrec_datemod (datemod),
  KEY funrec_mortno (mortno),
  KEY funrec_decid (decid),
  KEY funrec_jobnr (jobnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The funeral arrangement: one row a funeral (a row whose quote is "Y" is only
-- a quote). Values arrive as the pages hold them: amounts are texts in rands
-- as typed or preset, flags "Y"/"N" (subtrip "1"/"0"), dates and times are
-- DATETIME. Free text is TEXT, as a row this wide could not hold VARCHARs;
-- VARCHAR only for the columns rows are looked up by.
CREATE TABLE IF NOT EXISTS funeral (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  -- Numbers, identity and audit
  `MortNo` VARCHAR(20) NULL,
  `Invoice` TEXT NULL,
  `Branch` VARCHAR(60) NULL,
  `LidNo` TEXT NULL,
  `bodytag` VARCHAR(20) NULL,
  `cofitem` TEXT NULL,
  `DateRec` DATETIME NULL,
  `user` TEXT NULL,
  `datedone` DATETIME NULL,
  -- The deceased
  `DecName` TEXT NULL,
  `DecId` VARCHAR(20) NULL,
  `DecGend` TEXT NULL,
  `DeathCause` TEXT NULL,
  `DeathDate` DATETIME NULL,
  `DeathAddress` TEXT NULL,
  `decarea` TEXT NULL,
  `dectown` TEXT NULL,
  `addarea` TEXT NULL,
  `addtown` TEXT NULL,
  `depen` TEXT NULL,
  `CofSize` INT NULL,
  -- The person reporting and the person arranging
  `ReportName` TEXT NULL,
  `ReportId` TEXT NULL,
  `ReportRel` TEXT NULL,
  `ReportPhone` TEXT NULL,
  `Arrange` TEXT NULL,
  `ArrangeRel` TEXT NULL,
  -- Funeral kind, policy and package
  `FunType` TEXT NULL,
  `MemType` TEXT NULL,
  `Value` TEXT NULL,
  `cremate` TEXT NULL,
  `credit` TEXT NULL,
  `quote` TEXT NULL,
  `package` TEXT NULL,
  `membpack` TEXT NULL,
  `membacc` TEXT NULL,
  `finauth` TEXT NULL,
  -- Goods and services of page 2: each item's description and amount
  `Coffin` TEXT NULL,
  `CofCost` TEXT NULL,
  `NameCof` TEXT NULL,
  `CofNameCost` TEXT NULL,
  `TentChair` DATETIME NULL,
  `TentChairCost` TEXT NULL,
  `tentplace` TEXT NULL,
  `tentref` TEXT NULL,
  `Public` DATETIME NULL,
  `PublicCost` TEXT NULL,
  `Toilet` DATETIME NULL,
  `ToiletCost` TEXT NULL,
  `MortDesc` TEXT NULL,
  `MortCost` TEXT NULL,
  `LowerPlace` VARCHAR(40) NULL,
  `LowerDate` DATETIME NULL,
  `lowerfin` DATETIME NULL,
  `LowerCost` TEXT NULL,
  `GraveTentDesc` TEXT NULL,
  `GraveTentCost` TEXT NULL,
  `ProgType` TEXT NULL,
  `ProgAmount` TEXT NULL,
  `ProgCost` TEXT NULL,
  `FlowerDesc` TEXT NULL,
  `FlowerCost` TEXT NULL,
  `StoneDesc` TEXT NULL,
  `StoneCost` TEXT NULL,
  `Shroud` TEXT NULL,
  `ShroudCost` TEXT NULL,
  `Crossy` TEXT NULL,
  `CrossCost` TEXT NULL,
  `BodyBag` TEXT NULL,
  `BodyBagCost` TEXT NULL,
  `Blanket` TEXT NULL,
  `BlanketCost` TEXT NULL,
  `AdminFee` TEXT NULL,
  `AdminCost` TEXT NULL,
  `Handling` TEXT NULL,
  `HandlingCost` TEXT NULL,
  `Service` TEXT NULL,
  `ServiceCost` TEXT NULL,
  `AHIn` DATETIME NULL,
  `AHInCost` TEXT NULL,
  `AHOut` DATETIME NULL,
  `AHOutCost` TEXT NULL,
  `PrepareBody` TEXT NULL,
  `PrepareCost` TEXT NULL,
  `Grocery` TEXT NULL,
  `GroceryCost` TEXT NULL,
  `CofStand` TEXT NULL,
  `CofStandCost` TEXT NULL,
  `actcof` TEXT NULL,
  `funcomm` TEXT NULL,
  `funcomm2` TEXT NULL,
  -- Member upgrades of page 3
  `cofupname` TEXT NULL,
  `cofupam` TEXT NULL,
  `floupname` TEXT NULL,
  `floupam` TEXT NULL,
  `famvehname` TEXT NULL,
  `famveham` TEXT NULL,
  `famvehkm` TEXT NULL,
  `shroup` TEXT NULL,
  `shroupam` TEXT NULL,
  `crosspam` TEXT NULL,
  `sleepo` TEXT NULL,
  `sleepam` TEXT NULL,
  `puplow` TEXT NULL,
  `pupex` TEXT NULL,
  `notent` TEXT NULL,
  `nogroc` TEXT NULL,
  `upgradetot` TEXT NULL,
  -- Totals and notes
  `sub` TEXT NULL,
  `vat` TEXT NULL,
  `Balance` TEXT NULL,
  `invamount` TEXT NULL,
  `Remarks` TEXT NULL,
  `addcomm` TEXT NULL,
  -- The funeral vehicle and the travel page
  `VehType` TEXT NULL,
  `VehReg` VARCHAR(20) NULL,
  `VehCost` TEXT NULL,
  `subtrip` TEXT NULL,
  `MortHomeVeh` TEXT NULL,
  `KmIn1` TEXT NULL,
  `KmIn2` TEXT NULL,
  `KmInCost` TEXT NULL,
  `KmOut1` TEXT NULL,
  `KmOut2` TEXT NULL,
  `KmOutCost` TEXT NULL,
  `TransAmount` TEXT NULL,
  `gpse` TEXT NULL,
  `gpsn` TEXT NULL,
  `fundrv` TEXT NULL,
  `funass` TEXT NULL,
  -- The legs: start, end, estimate (minutes), odometers, place
  `MortOut` DATETIME NULL,
  `tomortest` TEXT NULL,
  `tomortodo1` TEXT NULL,
  `tomortodo2` TEXT NULL,
  `MortToHome` DATETIME NULL,
  `morttohomeend` DATETIME NULL,
  `tttimes1` DATETIME NULL,
  `tohomeest` TEXT NULL,
  `tohomeodo1` TEXT NULL,
  `tohomeodo2` TEXT NULL,
  `travmtoh` TEXT NULL,
  `bodtrandt1` DATETIME NULL,
  `bodtrandt2` DATETIME NULL,
  `bodtrandt3` DATETIME NULL,
  `bodtranest` TEXT NULL,
  `bodtranodo1` TEXT NULL,
  `bodtranodo2` TEXT NULL,
  `HomeToChurch` DATETIME NULL,
  `tttimes2` DATETIME NULL,
  `toShuEst` TEXT NULL,
  `toChuOdo1` TEXT NULL,
  `ToChuOdo2` TEXT NULL,
  `travhtoh` TEXT NULL,
  `ChurchToGrave` DATETIME NULL,
  `tttimes3` DATETIME NULL,
  `toGraEst` TEXT NULL,
  `ToGraOdo1` TEXT NULL,
  `ToGraOdo2` TEXT NULL,
  `travctog` TEXT NULL,
  -- Branch transfers and ex-municipal trips
  `transveh1` TEXT NULL,
  `transveh2` TEXT NULL,
  `transveh3` TEXT NULL,
  `transodo1` TEXT NULL,
  `transodo2` TEXT NULL,
  `transodo3` TEXT NULL,
  `transodod1` TEXT NULL,
  `transodod2` TEXT NULL,
  `transodod3` TEXT NULL,
  `exmunveh1` TEXT NULL,
  `exmunveh2` TEXT NULL,
  `exmunodo1` TEXT NULL,
  `exmunodo11` TEXT NULL,
  `exmunodo2` TEXT NULL,
  `exmunodo22` TEXT NULL,
  -- Cremation
  `CremDoc1` TEXT NULL,
  `CremDoc2` TEXT NULL,
  `CremDoc3` TEXT NULL,
  `CremFee` TEXT NULL,
  `chapel` TEXT NULL,
  `pianist` TEXT NULL,
  `Attend` TEXT NULL,
  `urndesc` TEXT NULL,
  `urn` TEXT NULL,
  -- Workshop bookings and their comments
  `bnveh` TEXT NULL,
  `bnlow` TEXT NULL,
  `bntent` TEXT NULL,
  `bngaz` TEXT NULL,
  `bnhig` TEXT NULL,
  `bncofst` TEXT NULL,
  `bnchu` TEXT NULL,
  `bnchair` TEXT NULL,
  `bncover` TEXT NULL,
  `bnvehcomm` TEXT NULL,
  `bnlowcomm` TEXT NULL,
  `bntentcomm` TEXT NULL,
  `bngazcomm` TEXT NULL,
  `bnhigcomm` TEXT NULL,
  `bncoffcomm` TEXT NULL,
  `bnchtrocomm` TEXT NULL,
  `bnchaircomm` TEXT NULL,
  `bncovcomm` TEXT NULL,
  `bookackuser` TEXT NULL,
  `bookackdate` DATETIME NULL,
  -- Status, authorisation and its cancel
  `authno` TEXT NULL,
  `authby` TEXT NULL,
  `authdate` DATETIME NULL,
  `stockdone` TEXT NULL,
  `mailagain` TEXT NULL,
  `authcan` TEXT NULL,
  `authcanres` TEXT NULL,
  `authcanwhen` DATETIME NULL,
  `authcanwho` TEXT NULL,
  -- Management follow-up and workshop authorisations
  `mancomm` TEXT NULL,
  `ltaauth` TEXT NULL,
  `ltauser` TEXT NULL,
  `ltawhen` DATETIME NULL,
  `exmunauth` TEXT NULL,
  `exmunuser` TEXT NULL,
  `exmunwhen` DATETIME NULL,
  -- Funeral receipts: three slots (amounts in cents)
  `Rec1Nr` TEXT NULL,
  `Rec1Am` TEXT NULL,
  `Rec1Date` DATETIME NULL,
  `RecOperator1` TEXT NULL,
  `Rec2Nr` TEXT NULL,
  `Rec2Am` TEXT NULL,
  `Rec2Date` DATETIME NULL,
  `RecOperator2` TEXT NULL,
  `Rec3Nr` TEXT NULL,
  `Rec3Am` TEXT NULL,
  `Rec3Date` DATETIME NULL,
  `RecOperator3` TEXT NULL,
  -- Tracked-vehicle kilometres, times and co-ordinates
  `netstkm1` TEXT NULL,
  `netstkm2` TEXT NULL,
  `netstkm3` TEXT NULL,
  `netstkm4` TEXT NULL,
  `netstkm5` TEXT NULL,
  `netstkm6` TEXT NULL,
  `netstkm7` TEXT NULL,
  `netstkm8` TEXT NULL,
  `netstkm9` TEXT NULL,
  `netstkm10` TEXT NULL,
  `netodobb1` TEXT NULL,
  `netodobb2` TEXT NULL,
  `netodobh1` TEXT NULL,
  `netodobh2` TEXT NULL,
  `netodobctoch1` TEXT NULL,
  `netodobctoch2` TEXT NULL,
  `netodobg1` TEXT NULL,
  `netodobg2` TEXT NULL,
  `tomorttime1` DATETIME NULL,
  `tomorttime2` DATETIME NULL,
  `tohometime1` DATETIME NULL,
  `tohometime2` DATETIME NULL,
  `tohometime3` DATETIME NULL,
  `tohometime4` DATETIME NULL,
  `tochutime1` DATETIME NULL,
  `tochutime2` DATETIME NULL,
  `tochutime3` DATETIME NULL,
  `tochutime4` DATETIME NULL,
  `tochutime5` DATETIME NULL,
  `tochutime6` DATETIME NULL,
  `togratime1` DATETIME NULL,
  `togratime2` DATETIME NULL,
  `togratime3` DATETIME NULL,
  `togratime4` DATETIME NULL,
  `branchtime1` DATETIME NULL,
  `branchtime2` DATETIME NULL,
  `chugpe` TEXT NULL,
  `chugps` TEXT NULL,
  `gragpe` TEXT NULL,
  `gragps` TEXT NULL,
  `netfilled` TEXT NULL,
  PRIMARY KEY (tranid),
  KEY funeral_bodytag (bodytag, DateRec),
  KEY funeral_decid (DecId),
  KEY funeral_mortno (MortNo),
  KEY funeral_branch (Branch, ChurchToGrave),
  KEY funeral_churchtograve (ChurchToGrave),
  KEY funeral_vehreg (VehReg, ChurchToGrave),
  KEY funeral_lowerplace (LowerPlace, LowerDate),
  KEY funeral_lowerdate (LowerDate),
  KEY funeral_daterec (DateRec)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The vehicle booking calendar: the arrangement's save books its funeral
-- vehicle (bookwhat "1"), the fleet's booking panel books vehicles too.
CREATE TABLE IF NOT EXISTS bookings (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  bookwhat VARCHAR(10) NULL,
  branch VARCHAR(60) NULL,
  bookwho TEXT NULL,
  bookwhere TEXT NULL,
  starttime DATETIME NULL,
  endtime DATETIME NULL,
  bookdate DATETIME NULL,
  whatnr VARCHAR(20) NULL,
  decname TEXT NULL,
  decid VARCHAR(20) NULL,
  bookref VARCHAR(20) NULL,
  PRIMARY KEY (tranid),
  KEY bookings_vehicle (bookwhat, whatnr, starttime),
  KEY bookings_bookref (bookref)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The travel page's clash checks find the bookings still running at the
-- leg's start from their end, so they read only those, never the bookings'
-- history.
CREATE TABLE IF NOT EXISTS bookings (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY bookings_end (bookwhat, endtime)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The daily schedule reads one branch's funerals by their lowering date.
CREATE TABLE IF NOT EXISTS funeral (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY funeral_branch_lower (Branch, LowerDate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Claims on members: one row per claim, never deleted. Claim numbers run per
-- branch, so a saved claim is found by its tranid.
CREATE TABLE IF NOT EXISTS claims (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  LidNo VARCHAR(20) NULL,
  ClaimNr VARCHAR(20) NULL,
  ClaimDate DATE NULL,
  ClaimAmount VARCHAR(20) NULL,
  DateOfDeath DATE NULL,
  ClaimSettled VARCHAR(2) NULL,
  ClaimSur TEXT NULL,
  ClaimID VARCHAR(20) NULL,
  ClaimRel TEXT NULL,
  FuneralAmount VARCHAR(20) NULL,
  BenefId VARCHAR(20) NULL,
  BenefName TEXT NULL,
  CauseDeath TEXT NULL,
  CauseDeath2 VARCHAR(20) NULL,
  DeceasedId VARCHAR(20) NULL,
  DeceasedSur VARCHAR(60) NULL,
  DeceasedIni VARCHAR(40) NULL,
  cashfuneral VARCHAR(2) NULL,
  ClaimStatus VARCHAR(20) NULL,
  claimstat2 VARCHAR(30) NULL,
  Appovaldate DATE NULL,
  EffectiveDate DATE NULL,
  Grocery VARCHAR(20) NULL,
  Bank TEXT NULL,
  BranchNr TEXT NULL,
  AccTipe TEXT NULL,
  AccHolder TEXT NULL,
  AccountNr TEXT NULL,
  Comments TEXT NULL,
  paid VARCHAR(2) NULL,
  paidwho VARCHAR(100) NULL,
  paidwhen DATETIME NULL,
  grocpaid VARCHAR(2) NULL,
  grocwho VARCHAR(100) NULL,
  grocwhen DATETIME NULL,
  polduration VARCHAR(40) NULL,
  ClaimRelate VARCHAR(20) NULL,
  ClaimApp VARCHAR(2) NULL,
  claimtel TEXT NULL,
  claimadd1 TEXT NULL,
  claimadd2 TEXT NULL,
  claimadd3 TEXT NULL,
  tombnr VARCHAR(20) NULL,
  claimuser VARCHAR(100) NULL,
  claimdone DATETIME NULL,
  PRIMARY KEY (tranid),
  KEY claims_lidno (LidNo),
  KEY claims_nr (ClaimNr),
  KEY claims_status (ClaimStatus),
  KEY claims_settled (ClaimSettled),
  KEY claims_deceased (DeceasedId),
  KEY claims_claimdate (ClaimDate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Repatriation claims: the cadaver's transport, listed with the claims.
CREATE TABLE IF NOT EXISTS claimsrepat (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  LidNo VARCHAR(20) NULL,
  DateReceived DATETIME NULL,
  ReportBy TEXT NULL, CompName TEXT NULL, ContactTel TEXT NULL, FaxEmail TEXT NULL,
  DecName TEXT NULL, DecId VARCHAR(20) NULL, Payroll TEXT NULL, DateDeath DATE NULL, CauseDeath TEXT NULL,
  TownDeath TEXT NULL, TownBurial TEXT NULL,
  ChargeName TEXT NULL, ChargeId TEXT NULL, ChargeTell TEXT NULL, ChargeHome TEXT NULL, ChargeWork TEXT NULL,
  ChargeRelate TEXT NULL,
  CurrCity TEXT NULL, CurrProvince TEXT NULL, CurrNameHosp TEXT NULL, CurrAddress TEXT NULL, CurrTel TEXT NULL,
  CurrCont TEXT NULL,
  NextCity TEXT NULL, NextProvince TEXT NULL, NextNameHosp TEXT NULL, NextAddress TEXT NULL, NextTel TEXT NULL,
  NextCont TEXT NULL, NextContAH TEXT NULL,
  DateFun DATE NULL,
  FamName TEXT NULL, FamCont TEXT NULL, FamAccHold TEXT NULL, FamBank TEXT NULL, FamBranch TEXT NULL,
  FamAccNum TEXT NULL, FamAccType TEXT NULL, FamVenue TEXT NULL, FamVenueAddress TEXT NULL,
  ClaimStatus VARCHAR(30) NULL,
  PRIMARY KEY (tranid),
  KEY claimsrepat_lidno (LidNo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Claim notifications: a branch's first report of a death, with the
-- document checklist (18 characters "0"/"1").
CREATE TABLE IF NOT EXISTS claimnotify (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  BranchClaim VARCHAR(60) NULL,
  DateDeath DATE NULL,
  LidNo VARCHAR(20) NULL,
  Deceased VARCHAR(200) NULL,
  CauseDeath VARCHAR(60) NULL,
  Relation VARCHAR(4) NULL,
  CheckList VARCHAR(18) NULL,
  Notes TEXT NULL,
  Accepted VARCHAR(2) NULL,
  PersonReport TEXT NULL,
  Claimant TEXT NULL,
  `User` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  telrep TEXT NULL,
  telclaim TEXT NULL,
  datedone DATETIME NULL,
  claimtype VARCHAR(20) NULL,
  authby VARCHAR(100) NULL,
  authdate DATETIME NULL,
  authnr TEXT NULL,
  PRIMARY KEY (tranid),
  KEY claimnotify_member (LidNo, datedone),
  KEY claimnotify_accepted (Accepted, LidNo),
  KEY claimnotify_branchclaim (BranchClaim)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The member window's Claims tab in one round trip: its audit row (values cut
-- to their columns, as every audit row is), then the member number's claims
-- (all its policy rows) and its repatriation claims.
CREATE PROCEDURE claims_viewed(IN p_user TEXT, IN p_mac TEXT, IN p_member TEXT)
BEGIN
  INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
    VALUES (LEFT(p_user, 100), current_timestamp, LEFT(p_member, 40), 'Claims Viewed.', LEFT(p_mac, 40));
  SELECT 0 AS k, ClaimNr AS c0, ClaimDate AS d1, DeceasedIni AS c2, DeceasedSur AS c3, DateOfDeath AS d4,
      ClaimStatus AS c5, CAST(tranid AS CHAR) AS c6, tranid
    FROM claims WHERE LidNo = p_member
  UNION ALL
  SELECT 1, CAST(tranid AS CHAR), DateReceived, DecName, '', DateDeath, ClaimStatus, 'R', tranid
    FROM claimsrepat WHERE LidNo = p_member
  ORDER BY k, tranid;
END;

-- A tombstone receipt's funrec row, numbered as the desk numbers every
-- receipt: the branch's funrec counter moved by one write (the value it held
-- is where the search starts, and the branch row stays locked), then the
-- first number from there that no row holds in recnr, whatever its branch; a
-- number another branch's workstation took meanwhile meets funrec_recnrkey
-- and the next free one is tried. Runs in its caller's transaction. o_nr is
-- the number the row holds; null, with nothing written, when the branch has no
-- counter row.
CREATE PROCEDURE funrec_tombstone(IN p_branch VARCHAR(60) CHARACTER SET utf8mb4, IN p_user TEXT CHARACTER SET utf8mb4,
  IN p_payer TEXT CHARACTER SET utf8mb4, IN p_amount TEXT CHARACTER SET utf8mb4, IN p_recdate DATE, IN p_balance TEXT CHARACTER SET utf8mb4,
  IN p_comments TEXT CHARACTER SET utf8mb4, IN p_stonenr TEXT CHARACTER SET utf8mb4, IN p_jobnr TEXT CHARACTER SET utf8mb4,
  IN p_stonetel TEXT CHARACTER SET utf8mb4, OUT o_nr BIGINT)
BEGIN
  DECLARE v_n BIGINT;
  DECLARE v_taken INT DEFAULT 1;
  DECLARE v_dup INT DEFAULT 0;
  SET o_nr = NULL;
  UPDATE branch SET funrec = LAST_INSERT_ID(funrec) + 1 WHERE branchname = p_branch;
  IF ROW_COUNT() > 0 THEN
    SET v_n = LAST_INSERT_ID();
    WHILE v_taken DO
      WHILE EXISTS (SELECT 1 FROM funrec WHERE recnr = CAST(v_n AS CHAR)) DO
        SET v_n = v_n + 1;
      END WHILE;
      BEGIN
        DECLARE CONTINUE HANDLER FOR 1062 SET v_dup = 1;
        SET v_dup = 0;
        INSERT INTO funrec (recnr, recnrkey, payer, amount, recdate, balance, `user`, comments, datemod, stonenr, jobnr, branch, what,
            stonetel, decid)
          VALUES (CAST(v_n AS CHAR), CAST(v_n AS CHAR), p_payer, p_amount, p_recdate, p_balance, p_user, p_comments, current_timestamp,
            p_stonenr, p_jobnr, p_branch, 'Tombstone', p_stonetel, '');
      END;
      IF v_dup THEN
        SET v_n = v_n + 1;
      ELSE
        SET v_taken = 0;
      END IF;
    END WHILE;
    SET o_nr = v_n;
  END IF;
END;

-- A desk sale of a coffin or flowers: its receipt row, then its stock posting,
-- in one round trip (the posting's answer is the call's).
CREATE PROCEDURE funrec_sale(IN p_recnr TEXT, IN p_payer TEXT, IN p_amount TEXT, IN p_recdate TEXT, IN p_user TEXT, IN p_comments TEXT,
  IN p_item TEXT, IN p_branch TEXT, IN p_mortno TEXT, IN p_cofname TEXT, IN p_itemnr TEXT, IN p_what TEXT,
  IN p_poster VARCHAR(100), IN p_lines LONGTEXT)
BEGIN
  INSERT INTO funrec (recnr, recnrkey, payer, amount, recdate, balance, `user`, comments, datemod, item, branch, mortno, cofname, itemnr, what)
    VALUES (p_recnr, p_recnr, p_payer, p_amount, p_recdate, '0', p_user, p_comments, current_timestamp, p_item, p_branch, p_mortno, p_cofname,
      p_itemnr, p_what);
  CALL stock_post(p_poster, p_lines);
END;

-- The tombstone call list reads the funerals of a span of death dates.
CREATE TABLE IF NOT EXISTS funeral (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY funeral_deathdate (DeathDate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The accepted cash-funeral claim of a deceased that a tombstone order is
-- made from: the first by tranid, locked for the caller's transaction, so two
-- tombstone searches for one identity number take turns. o_claim null when
-- there is none.
CREATE PROCEDURE claims_tombstone(IN p_decid VARCHAR(20) CHARACTER SET utf8mb4, OUT o_claim BIGINT,
  OUT o_ini TEXT CHARACTER SET utf8mb4, OUT o_sur TEXT CHARACTER SET utf8mb4, OUT o_tombnr TEXT CHARACTER SET utf8mb4,
  OUT o_claimsur TEXT CHARACTER SET utf8mb4, OUT o_claimtel TEXT CHARACTER SET utf8mb4, OUT o_lidno TEXT CHARACTER SET utf8mb4,
  OUT o_death DATE)
BEGIN
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET o_claim = NULL;
  SET o_claim = NULL;
  SELECT tranid, DeceasedIni, DeceasedSur, tombnr, ClaimSur, claimtel, LidNo, DateOfDeath
    INTO o_claim, o_ini, o_sur, o_tombnr, o_claimsur, o_claimtel, o_lidno, o_death
    FROM claims WHERE DeceasedId = p_decid AND cashfuneral = '1' AND ClaimStatus = 'Accepted'
    ORDER BY tranid LIMIT 1 FOR UPDATE;
END;
