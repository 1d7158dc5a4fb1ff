-- Member records: policies, dependants, policy movements, the premium table,
-- additional policies and post held at branches.

-- One row per policy; several rows may share a member number.
CREATE TABLE IF NOT EXISTS lededata (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  sur VARCHAR(60) NULL,
  ini VARCHAR(40) NULL,
  shortname TEXT NULL,
  idno VARCHAR(20) NULL,
  sex VARCHAR(4) NULL,
  gebdat DATE NULL,
  email TEXT NULL,
  orgid INT NULL,
  lidtipe INT NULL,
  aanstdat DATE NULL,
  troustat VARCHAR(4) NULL,
  taal INT NULL,
  status INT NULL,
  datadr DATE NULL,
  recruiter TEXT NULL,
  recruitdate DATETIME NULL,
  Cancode TEXT NULL,
  grocery VARCHAR(10) NULL,
  premie INT NULL,
  initialpayment INT NULL,
  insurercontr INT NULL,
  mndagter INT NULL,
  coveramount VARCHAR(20) NULL,
  addprem INT NULL,
  aantafh INT NULL,
  betmet INT NULL,
  bettot DATE NULL,
  krediet INT NULL,
  joindat DATE NULL,
  eisdat DATE NULL,
  branch VARCHAR(60) NULL,
  cardsprinted INT NULL,
  benefname TEXT NULL,
  benefid VARCHAR(20) NULL,
  benefrelation TEXT NULL,
  benefdate DATE NULL,
  pobox TEXT NULL,
  street TEXT NULL,
  city TEXT NULL,
  zip VARCHAR(10) NULL,
  postdate DATE NULL,
  physline1 TEXT NULL,
  physline2 TEXT NULL,
  physline3 TEXT NULL,
  physcode VARCHAR(10) NULL,
  telh VARCHAR(30) NULL,
  telw VARCHAR(30) NULL,
  opmaak VARCHAR(30) NULL,
  newprelidno VARCHAR(20) NULL,
  aldate1 DATETIME NULL,
  aldate2 DATETIME NULL,
  aldate3 DATETIME NULL,
  aldate4 DATETIME NULL,
  aldate5 DATETIME NULL,
  aldate6 DATETIME NULL,
  aldate7 DATETIME NULL,
  groupsc VARCHAR(60) NULL,
  paypoint TEXT NULL,
  firstdate DATE NULL,
  datemod DATETIME NULL,
  kwitno INT NULL DEFAULT 0,
  bedank INT NULL DEFAULT 0,
  memo_l INT NULL DEFAULT 0,
  pensioen INT NULL DEFAULT 0,
  burialnoTALLOWED INT NULL DEFAULT 0,
  joinage INT NULL DEFAULT 0,
  PRIMARY KEY (tranid),
  KEY lededata_recruiter (recruiter(40), recruitdate),
  KEY lededata_lidno (lidno),
  KEY lededata_idno (idno),
  KEY lededata_sur (sur, ini),
  KEY lededata_status (status),
  KEY lededata_betmet (betmet),
  KEY lededata_betmet_status (betmet, status),
  KEY lededata_branch (branch),
  KEY lededata_groupsc (groupsc),
  KEY lededata_aldate1 (aldate1),
  KEY lededata_aldate2 (aldate2),
  KEY lededata_aldate3 (aldate3),
  KEY lededata_aldate4 (aldate4),
  KEY lededata_aldate5 (aldate5),
  KEY lededata_aldate6 (aldate6),
  KEY lededata_aldate7 (aldate7),
  KEY lededata_joindat (joindat),
  KEY lededata_lidtipe (lidtipe)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Dependants; they leave a policy through their status, never by a delete.
CREATE TABLE IF NOT EXISTS afhank (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  sur VARCHAR(60) NULL,
  ini VARCHAR(60) NULL,
  gebdat DATE NULL,
  verwskap INT NULL,
  sex INT NULL,
  idno VARCHAR(20) NULL,
  joinage INT NULL,
  premie INT NULL,
  insurercontr INT NULL,
  status VARCHAR(30) NULL,
  joindate DATE NULL,
  statusdate DATE NULL,
  PRIMARY KEY (tranid),
  KEY afhank_lidno (lidno),
  KEY afhank_idno (idno),
  KEY afhank_lidno_statusdate (lidno, statusdate),
  KEY afhank_lidno_status (lidno, status),
  -- every column the in-force list's count of a member's dependants and the
  -- insurer's export of them read
  KEY afhank_member_deps (lidno, joindate, statusdate, status, verwskap, sex, gebdat)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Policy movements: plan, status and grocery changes, amendments.
CREATE TABLE IF NOT EXISTS lidbeweeg (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  LidBeweegKode VARCHAR(4) NULL,
  Lidno VARCHAR(20) NULL,
  `Blank` VARCHAR(30) NULL,
  `Now` VARCHAR(30) NULL,
  `Prev` VARCHAR(30) NULL,
  BeweegDatum DATE NULL,
  `User` VARCHAR(100) NULL,
  datestamp DATETIME NULL,
  CurrPrem VARCHAR(20) NULL,
  CurrDep VARCHAR(20) NULL,
  PRIMARY KEY (tranid),
  KEY lidbeweeg_now (`Now`, datestamp),
  KEY lidbeweeg_lidno (Lidno),
  KEY lidbeweeg_kind_date (LidBeweegKode, BeweegDatum),
  -- a member's movements whole, read by the lists over every member
  KEY lidbeweeg_member_moves (Lidno, LidBeweegKode, BeweegDatum, tranid, Prev)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The price list: company, plan and member type (0 the main member, else
-- the dependant's relationship code).
CREATE TABLE IF NOT EXISTS tblpremium (
  tranid INT NOT NULL AUTO_INCREMENT,
  OrgID INT NULL,
  GroupID INT NULL,
  MemberTypeID INT NULL,
  PremAgeFrom INT NULL,
  PremAgeTo INT NULL,
  PremPremium INT NULL,
  PremInitialPremium INT NULL,
  PremNoMPaid INT NULL,
  PremActiveAfterNoM INT NULL,
  InsurerContr VARCHAR(20) NULL,
  CoverAmount VARCHAR(60) NULL,
  comision VARCHAR(20) NULL,
  PRIMARY KEY (tranid),
  KEY tblpremium_plan (GroupID, MemberTypeID),
  KEY tblpremium_org (OrgID, GroupID, MemberTypeID)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Up to ten further policies paid together with a main policy.
CREATE TABLE IF NOT EXISTS extrapol (
  tranid INT NOT NULL AUTO_INCREMENT,
  mainpol VARCHAR(20) NULL,
  secpol1 VARCHAR(20) NULL,
  secpol2 VARCHAR(20) NULL,
  secpol3 VARCHAR(20) NULL,
  secpol4 VARCHAR(20) NULL,
  secpol5 VARCHAR(20) NULL,
  secpol6 VARCHAR(20) NULL,
  secpol7 VARCHAR(20) NULL,
  secpol8 VARCHAR(20) NULL,
  secpol9 VARCHAR(20) NULL,
  secpol10 VARCHAR(20) NULL,
  secpol1premie VARCHAR(20) NULL,
  secpol2premie VARCHAR(20) NULL,
  secpol3premie VARCHAR(20) NULL,
  secpol4premie VARCHAR(20) NULL,
  secpol5premie VARCHAR(20) NULL,
  secpol6premie VARCHAR(20) NULL,
  secpol7premie VARCHAR(20) NULL,
  secpol8premie VARCHAR(20) NULL,
  secpol9premie VARCHAR(20) NULL,
  secpol10premie VARCHAR(20) NULL,
  PRIMARY KEY (tranid),
  KEY extrapol_mainpol (mainpol)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Post held at a branch until the member collects it.
CREATE TABLE IF NOT EXISTS postsend (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  lidbranch VARCHAR(60) NULL,
  datesend DATETIME NULL,
  sendby VARCHAR(100) NULL,
  whatsend TEXT NULL,
  recby VARCHAR(100) NULL,
  recdate DATETIME NULL,
  recbranch VARCHAR(60) NULL,
  brref VARCHAR(20) NULL,
  formback VARCHAR(100) NULL,
  formbackdate DATETIME NULL,
  scanby VARCHAR(100) NULL,
  scandate DATETIME NULL,
  cellnr VARCHAR(30) NULL,
  add1 TEXT NULL,
  add2 TEXT NULL,
  add3 TEXT NULL,
  add4 TEXT NULL,
  PRIMARY KEY (tranid),
  KEY postsend_datesend (datesend),
  KEY postsend_lidno (lidno, recby),
  KEY postsend_branch (lidbranch, recby)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The image library's base table; the program update reads the rows of the
-- pseudo-member "00getnew" from it. Signature: base64 Ed25519 signature of an
-- update or system file row, checked against UpdatePublicKey before use.
CREATE TABLE IF NOT EXISTS imagelibrary (
  tranid INT NOT NULL AUTO_INCREMENT,
  LidNo VARCHAR(20) NULL,
  Description VARCHAR(255) NULL,
  ImageType VARCHAR(10) NULL,
  `user` VARCHAR(100) NULL,
  Datemod DATETIME NULL,
  ImageBlob LONGBLOB NULL,
  Signature VARCHAR(120) NULL,
  PRIMARY KEY (tranid),
  KEY imagelibrary_lidno (LidNo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A member's documents: the table whose number is the member number's
-- suffix (its 7th and 8th characters for every number the system allocates).
CREATE TABLE IF NOT EXISTS imagelibrary{00..99} (
  tranid INT NOT NULL AUTO_INCREMENT,
  LidNo VARCHAR(20) NULL,
  Description VARCHAR(255) NULL,
  ImageType VARCHAR(10) NULL,
  `user` VARCHAR(100) NULL,
  Datemod DATETIME NULL,
  ImageBlob LONGBLOB NULL,
  PRIMARY KEY (tranid),
  KEY imagelibrary_user (`user`, Datemod),
  KEY imagelibrary_lidno (LidNo, Description)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Movement rows removed from a policy's history, with who removed them.
CREATE TABLE IF NOT EXISTS histrem (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  LidBeweegKode VARCHAR(4) NULL,
  Lidno VARCHAR(20) NULL,
  `Blank` VARCHAR(30) NULL,
  `Now` VARCHAR(30) NULL,
  `Prev` VARCHAR(30) NULL,
  BeweegDatum DATE NULL,
  `User` VARCHAR(100) NULL,
  datestamp DATE NULL,
  CurrPrem VARCHAR(20) NULL,
  CurrDep VARCHAR(20) NULL,
  remuser VARCHAR(100) NULL,
  PRIMARY KEY (tranid),
  KEY histrem_lidno (Lidno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Member notes: users' notes and the system's own (amendments, post, failed
-- deductions); the pensioner exports select by the description's first words.
CREATE TABLE IF NOT EXISTS tblcomments (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  TranDate DATETIME NULL,
  TranDescr TEXT NULL,
  TranComment TEXT NULL,
  TranUserID VARCHAR(100) NULL,
  datemod DATETIME NULL,
  PRIMARY KEY (tranid),
  KEY tblcomments_lidno (lidno, TranDate),
  KEY tblcomments_descr (TranDescr(12))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A note other subsystems add to a member's notes, dated now, in the
-- caller's transaction (members::addNote, or their own procedures).
CREATE PROCEDURE member_note(IN p_lidno VARCHAR(20), IN p_descr TEXT, IN p_comment TEXT, IN p_user VARCHAR(100))
BEGIN
  INSERT INTO tblcomments (lidno, TranDate, TranDescr, TranComment, TranUserID) VALUES (p_lidno, NOW(), p_descr, p_comment, p_user);
END;

-- Comments that answer a member's alert flags and dependant warnings.
CREATE TABLE IF NOT EXISTS alert (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  `user` VARCHAR(100) NULL,
  what VARCHAR(60) NULL,
  comments TEXT NULL,
  whena DATETIME NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (tranid),
  KEY alert_lidno (lidno, what, whena),
  KEY alert_whena (whena)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The answers to "May i send the post to your branch ?"; nothing reads them
-- back on screen.
CREATE TABLE IF NOT EXISTS postmove (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  `user` VARCHAR(100) NULL,
  reqdate DATETIME NULL,
  origbranch VARCHAR(60) NULL,
  destbranch VARCHAR(60) NULL,
  mustmove VARCHAR(2) NULL,
  PRIMARY KEY (tranid),
  KEY postmove_lidno (lidno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Membership cards asked for: "Waiting" until the card printing closes them.
CREATE TABLE IF NOT EXISTS cardrequest (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  Reqdate DATETIME NULL,
  operator VARCHAR(100) NULL,
  status VARCHAR(20) NULL,
  receiptNr VARCHAR(30) NULL,
  PRIMARY KEY (tranid),
  KEY cardrequest_lidno (lidno, status),
  KEY cardrequest_status (status, tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Fees taken for replacement cards, numbered per branch from cardrec.
CREATE TABLE IF NOT EXISTS cardreceipt (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  Lidno VARCHAR(20) NULL,
  receiptnr VARCHAR(30) NULL,
  Amount VARCHAR(20) NULL,
  `Date` DATETIME NULL,
  operator VARCHAR(100) NULL,
  Mac VARCHAR(40) NULL,
  branch VARCHAR(60) NULL,
  PRIMARY KEY (tranid),
  KEY cardreceipt_lidno (Lidno),
  KEY cardreceipt_branch (branch, tranid),
  KEY cardreceipt_operator (operator, `Date`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Copies of policy documents asked for at a branch; head office marks them sent.
CREATE TABLE IF NOT EXISTS docrequest (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  lidno VARCHAR(20) NULL,
  reqdate DATETIME NULL,
  requser VARCHAR(100) NULL,
  status VARCHAR(20) NULL,
  statususer VARCHAR(100) NULL,
  statusdate DATETIME NULL,
  PRIMARY KEY (tranid),
  KEY docrequest_status (status, tranid),
  KEY docrequest_lidno (lidno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

