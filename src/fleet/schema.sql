-- Fleet: vehicles, trips and inspections.

-- ---------------------------------------------------------------------------
-- The vehicle register: one row a vehicle. The registration, branch, type and
-- the two flags are read by other subsystems (transfer requests list the
-- available registrations). Dates are dates; readings, intervals and counts
-- stay text as the screens type them and are checked where they are used.
CREATE TABLE IF NOT EXISTS vehicle (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  regnr VARCHAR(30) NULL,
  available VARCHAR(5) NULL,
  branch VARCHAR(60) NULL,
  funeral VARCHAR(5) NULL,
  description TEXT NULL,
  type VARCHAR(30) NULL,
  vehmake TEXT NULL,
  vehmodel TEXT NULL,
  regdate DATE NULL,
  odometer VARCHAR(20) NULL,
  `2radio` TEXT NULL,
  lpoli DATE NULL,
  chbat VARCHAR(5) NULL,
  chtyr VARCHAR(5) NULL,
  chnet VARCHAR(5) NULL,
  chser VARCHAR(5) NULL,
  vehsold VARCHAR(5) NULL,
  netsys TEXT NULL,
  conttype TEXT NULL,
  contend DATE NULL,
  netexp DATE NULL,
  netcontuser TEXT NULL,
  netcontdate DATETIME NULL,
  nettest DATETIME NULL,
  nettestnotice VARCHAR(5) NULL,
  netbat DATE NULL,
  netbatord TEXT NULL,
  netbatcomp VARCHAR(5) NULL,
  netbatdone TEXT NULL,
  netbatwhen DATETIME NULL,
  batnr TEXT NULL,
  batwarex DATE NULL,
  batord TEXT NULL,
  nextbat DATE NULL,
  battcomm TEXT NULL,
  batchargedate DATETIME NULL,
  batchargeuser TEXT NULL,
  batex0 TEXT NULL,
  batex1 TEXT NULL,
  batex3 TEXT NULL,
  tyrsize TEXT NULL,
  tyrpres TEXT NULL,
  nexttyr DATE NULL,
  tyreord TEXT NULL,
  tyreordam VARCHAR(20) NULL,
  tyreorddone VARCHAR(20) NULL,
  nextserv VARCHAR(20) NULL,
  servint VARCHAR(20) NULL,
  servmon VARCHAR(20) NULL,
  servtype TEXT NULL,
  brakerep TEXT NULL,
  servord TEXT NULL,
  servplan DATE NULL,
  servtyp TEXT NULL,
  servcom TEXT NULL,
  mechread VARCHAR(5) NULL,
  nextdate DATE NULL,
  brline VARCHAR(20) NULL,
  brpad VARCHAR(20) NULL,
  `5kkm` TEXT NULL,
  brakemail TEXT NULL,
  finhouse TEXT NULL,
  accnr TEXT NULL,
  bank TEXT NULL,
  finalpay DATE NULL,
  ownera TEXT NULL,
  warrkm TEXT NULL,
  logreq DATE NULL,
  logrec DATE NULL,
  regcom TEXT NULL,
  logscanwho TEXT NULL,
  logscanwhen DATETIME NULL,
  logbookorig TEXT NULL,
  logbookcop TEXT NULL,
  logbookinfo TEXT NULL,
  regch VARCHAR(5) NULL,
  regchord TEXT NULL,
  lrec VARCHAR(5) NULL,
  newlogrec DATETIME NULL,
  lrecm VARCHAR(5) NULL,
  preb TEXT NULL,
  cor TEXT NULL,
  compl TEXT NULL,
  loghr TEXT NULL,
  insig TEXT NULL,
  tranname TEXT NULL,
  reregwho TEXT NULL,
  reregwhen DATETIME NULL,
  cortest DATE NULL,
  corcom TEXT NULL,
  regpurord TEXT NULL,
  regdone VARCHAR(5) NULL,
  plonveh VARCHAR(5) NULL,
  plonvehwho TEXT NULL,
  plonvehwhen DATETIME NULL,
  insure TEXT NULL,
  inspol TEXT NULL,
  insprem TEXT NULL,
  insam TEXT NULL,
  vehwei TEXT NULL,
  vehload TEXT NULL,
  warexkm TEXT NULL,
  warexpdate DATE NULL,
  assetnr TEXT NULL,
  vehyear TEXT NULL,
  fuelcomm TEXT NULL,
  nextref VARCHAR(20) NULL,
  PRIMARY KEY (tranid),
  KEY vehicle_regnr (regnr),
  KEY vehicle_available (available, regnr),
  KEY vehicle_branch (branch, regnr),
  KEY vehicle_sold (vehsold, branch, regnr),
  KEY vehicle_battery (chbat, nextbat, regnr),
  KEY vehicle_tyres (chtyr, nexttyr, regnr),
  KEY vehicle_service (chser, regnr, odometer, nextserv),
  KEY vehicle_fleettest (chnet)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The parts ordered directly for a vehicle and whether they arrived (newest
-- by tranid); the order request capture shows the last one of a part.
CREATE TABLE IF NOT EXISTS vehpart (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  vehreg VARCHAR(30) NULL,
  part VARCHAR(150) NULL,
  partrecwhen DATETIME NULL,
  partkm VARCHAR(20) NULL,
  price VARCHAR(20) NULL,
  quan VARCHAR(20) NULL,
  pord TEXT NULL,
  partwho VARCHAR(100) NULL,
  partwhen DATETIME NULL,
  partrec VARCHAR(5) NULL,
  partrecwho VARCHAR(100) NULL,
  PRIMARY KEY (tranid),
  KEY vehpart_part (vehreg, part),
  KEY vehpart_open (partrec)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A vehicle's damage and repair history; an order request raised from a
-- damage record writes its key, amount (rands with two decimals) and the
-- supplier that repairs it. The vehicle record lists a vehicle's rows.
CREATE TABLE IF NOT EXISTS vehhist (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  ordnr VARCHAR(30) NULL,
  amount VARCHAR(20) NULL,
  repaired TEXT NULL,
  vehreg VARCHAR(30) NULL,
  reqdate DATE NULL,
  kmread VARCHAR(20) NULL,
  detail TEXT NULL,
  refnr TEXT NULL,
  reqnr TEXT NULL,
  compl TEXT NULL,
  updateby VARCHAR(100) NULL,
  reporter TEXT NULL,
  driver TEXT NULL,
  whatwrong VARCHAR(150) NULL,
  branchcomm TEXT NULL,
  fixed VARCHAR(5) NULL,
  saldeduc VARCHAR(5) NULL,
  saldone VARCHAR(5) NULL,
  salwho VARCHAR(100) NULL,
  salwhen DATETIME NULL,
  whenrep DATE NULL,
  reprefnr TEXT NULL,
  daterep DATETIME NULL,
  irnr TEXT NULL,
  netcheck VARCHAR(5) NULL,
  mustrep VARCHAR(5) NULL,
  mustrepwho VARCHAR(100) NULL,
  mustrepwhen DATETIME NULL,
  PRIMARY KEY (tranid),
  KEY vehhist_vehicle (vehreg),
  KEY vehhist_open (vehreg, whatwrong, fixed),
  KEY vehhist_decided (vehreg, mustrep)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The vehicle event journal: battery, tyre, service, tracking-unit, branch,
-- odometer, fleet-test and roadworthiness events by code (vehwhat). Rows are
-- only corrected, never deleted.
CREATE TABLE IF NOT EXISTS vehevent (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  vehreg VARCHAR(30) NULL,
  vehwhat VARCHAR(5) NULL,
  vehwhen DATETIME NULL,
  vehwhen2 DATETIME NULL,
  vehuser VARCHAR(100) NULL,
  nowdate DATETIME NULL,
  vehres TEXT NULL,
  vehres2 TEXT NULL,
  vehres3 TEXT NULL,
  vehres4 TEXT NULL,
  veham TEXT NULL,
  vehkm VARCHAR(20) NULL,
  vehwheel TEXT NULL,
  battpass TEXT NULL,
  irnr TEXT NULL,
  ordnr TEXT NULL,
  servcom TEXT NULL,
  servtyp TEXT NULL,
  mechrep TEXT NULL,
  servddate DATETIME NULL,
  servby TEXT NULL,
  servlrep VARCHAR(5) NULL,
  linbra TEXT NULL,
  brlin TEXT NULL,
  brpad TEXT NULL,
  tyrcode TEXT NULL,
  tyrmm TEXT NULL,
  PRIMARY KEY (tranid),
  KEY vehevent_vehicle (vehreg, vehwhat, vehwhen),
  KEY vehevent_day (vehwhat, vehwhen)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Warranty repairs of a vehicle.
CREATE TABLE IF NOT EXISTS vehwar (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  regnr VARCHAR(30) NULL,
  vehkm TEXT NULL,
  vehdate DATE NULL,
  vehpart TEXT NULL,
  vehwho VARCHAR(100) NULL,
  vehwhen DATETIME NULL,
  irnr TEXT NULL,
  repby TEXT NULL,
  PRIMARY KEY (tranid),
  KEY vehwar_vehicle (regnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Trips: one row an authorised use of a vehicle, never deleted. Open while
-- timeend holds the 2006 mark and endkm is 0; closed with a later timeend and
-- the end reading; cancelled once tripcanwho is set; confirmed once vigil is.
-- A passenger line's check column is "Y" once checked, or from the start when
-- the line holds no name.
CREATE TABLE IF NOT EXISTS trip (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  timeauth DATETIME NULL,
  vehreg VARCHAR(30) NULL,
  driver VARCHAR(100) NULL,
  startkm INT NULL,
  endkm INT NOT NULL DEFAULT 0,
  timestart DATETIME NULL,
  timeend DATETIME NULL,
  reason VARCHAR(60) NULL,
  route TEXT NULL,
  deceased TEXT NULL,
  mortno VARCHAR(20) NULL,
  member VARCHAR(20) NULL,
  tup DATETIME NULL,
  canauth VARCHAR(2) NULL,
  pass1 TEXT NULL, pass2 TEXT NULL, pass3 TEXT NULL, pass4 TEXT NULL, pass5 TEXT NULL,
  pass6 TEXT NULL, pass7 TEXT NULL, pass8 TEXT NULL, pass9 TEXT NULL,
  htom VARCHAR(2) NULL,
  mtoh VARCHAR(2) NULL,
  htoc VARCHAR(2) NULL,
  ctog VARCHAR(2) NULL,
  tplace VARCHAR(100) NULL,
  trnr VARCHAR(30) NULL,
  fueldriver VARCHAR(100) NULL,
  fuell VARCHAR(20) NULL,
  otherp VARCHAR(100) NULL,
  nowtime1 DATETIME NULL,
  fuelauth VARCHAR(60) NULL,
  tcnr VARCHAR(60) NULL,
  `2fuel` VARCHAR(60) NULL,
  `2lit` VARCHAR(20) NULL,
  nowtime2 DATETIME NULL,
  authby VARCHAR(100) NULL,
  authdate DATETIME NULL,
  tripcanwho VARCHAR(100) NULL,
  tripcan VARCHAR(10) NULL,
  tripcanwhen DATETIME NULL,
  vigil VARCHAR(2) NULL,
  violat TEXT NULL,
  pass1ch VARCHAR(2) NULL, pass2ch VARCHAR(2) NULL, pass3ch VARCHAR(2) NULL, pass4ch VARCHAR(2) NULL, pass5ch VARCHAR(2) NULL,
  pass6ch VARCHAR(2) NULL, pass7ch VARCHAR(2) NULL, pass8ch VARCHAR(2) NULL, pass9ch VARCHAR(2) NULL,
  PRIMARY KEY (tranid),
  KEY trip_vehicle (vehreg, timestart),
  KEY trip_place (tplace),
  KEY trip_unfinished (vehreg, endkm, tripcanwho),
  KEY trip_open (timeend, branch),
  KEY trip_vigil (vigil, timeend),
  KEY trip_start (timestart),
  KEY trip_branch (branch, timestart),
  KEY trip_driver (driver, tripcanwho, timestart, startkm, endkm),
  KEY trip_pass1 (pass1ch), KEY trip_pass2 (pass2ch), KEY trip_pass3 (pass3ch), KEY trip_pass4 (pass4ch), KEY trip_pass5 (pass5ch),
  KEY trip_pass6 (pass6ch), KEY trip_pass7 (pass7ch), KEY trip_pass8 (pass8ch), KEY trip_pass9 (pass9ch)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Stored documents and pictures of the vehicles. Rows are spread over tables
-- of this shape: vehimage<number> per registration number (made from this
-- one when first needed) and this one.
CREATE TABLE IF NOT EXISTS vehimage (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  vehreg VARCHAR(30) NULL,
  `user` VARCHAR(100) NULL,
  description TEXT NULL,
  datemod DATETIME NULL,
  imagetype VARCHAR(10) NULL,
  itype VARCHAR(30) NULL,
  image1 LONGBLOB NULL,
  PRIMARY KEY (tranid),
  KEY vehimage_vehicle (vehreg, itype)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The transport planned for a repatriation claim (claimnr: the claim's
-- tranid), one a claim: its vehicle and driver, the collection, the routes,
-- up to three overnight stays and seven odometer readings as typed, and a
-- status set by hand ("Waiting", "Busy", "Completed").
CREATE TABLE IF NOT EXISTS repattrip (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  claimnr BIGINT NULL,
  RegNr VARCHAR(30) NULL,
  EstDist TEXT NULL,
  CollDate DATETIME NULL,
  RouteToColl TEXT NULL,
  RouteToDest TEXT NULL,
  RouteToRet TEXT NULL,
  Driver TEXT NULL,
  Accom1Date DATE NULL, Accom1Town TEXT NULL, Accom1Name TEXT NULL, Accom1Address TEXT NULL, Accom1Cont TEXT NULL, Accom1Cost TEXT NULL,
  Accom2Date DATE NULL, Accom2Town TEXT NULL, Accom2Name TEXT NULL, Accom2Address TEXT NULL, Accom2Cont TEXT NULL, Accom2Cost TEXT NULL,
  Accom3Date DATE NULL, Accom3Town TEXT NULL, Accom3Name TEXT NULL, Accom3Address TEXT NULL, Accom3Cont TEXT NULL, Accom3Cost TEXT NULL,
  KmDisp TEXT NULL, KmPreColl TEXT NULL, KmColl TEXT NULL, KmOver TEXT NULL, KmDest TEXT NULL, KmRetOver TEXT NULL, KmHome TEXT NULL,
  Status VARCHAR(20) NULL,
  CollTown TEXT NULL,
  Deceased TEXT NULL,
  PRIMARY KEY (tranid),
  KEY repattrip_claim (claimnr),
  UNIQUE KEY repattrip_one (claimnr),
  KEY repattrip_status (Status, tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- What a new trip asks of the damage register: an entry marked for repair
-- (mustrep "Y") whose tracking-unit check (netcheck) is not done holds the
-- vehicle back.
CREATE TABLE IF NOT EXISTS vehhist (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  vehreg VARCHAR(30) NULL,
  mustrep VARCHAR(2) NULL,
  netcheck VARCHAR(2) NULL,
  PRIMARY KEY (tranid),
  KEY vehhist_vehicle (vehreg)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- ---------------------------------------------------------------------------
-- The fleet's small registers: inspections, the event log, odometer checks,
-- washes, drivers' fines and incident reports.

-- One row per saved vehicle inspection; insp holds one "1" or "0" per
-- checklist item in the checklist's order.
CREATE TABLE IF NOT EXISTS vehinsp (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  vehreg VARCHAR(30) NULL,
  driver VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  insp VARCHAR(120) NULL,
  report TEXT NULL,
  reso TEXT NULL,
  resu TEXT NULL,
  licexp DATE NULL,
  insdate DATETIME NULL,
  irnr TEXT NULL,
  PRIMARY KEY (tranid),
  KEY vehinsp_vehicle (vehreg, insdate),
  KEY vehinsp_day (insdate)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The fleet's to-do list; an event waits until whoconf is set.
CREATE TABLE IF NOT EXISTS vehlog (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  vehreg VARCHAR(30) NULL,
  `user` VARCHAR(100) NULL,
  `date` DATETIME NULL,
  categ VARCHAR(30) NULL,
  desc1 TEXT NULL,
  refnr VARCHAR(60) NULL,
  tmref TEXT NULL,
  whoconf VARCHAR(100) NULL,
  whenconf DATETIME NULL,
  PRIMARY KEY (tranid),
  KEY vehlog_state (whoconf, `date`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Daily odometer checks, one row per reading; never changed.
CREATE TABLE IF NOT EXISTS vehkm (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  vehreg VARCHAR(30) NULL,
  kmdate DATETIME NULL,
  kmread VARCHAR(20) NULL,
  `user` VARCHAR(100) NULL,
  PRIMARY KEY (tranid),
  KEY vehkm_vehicle (vehreg, kmdate),
  KEY vehkm_day (kmdate, vehreg)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Washes; a polished wash waits in the confirmation list until conwho is set.
CREATE TABLE IF NOT EXISTS vehwash (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  vehreg VARCHAR(30) NULL,
  washdate DATETIME NULL,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  nowdate DATETIME NULL,
  reason TEXT NULL,
  vehkm VARCHAR(20) NULL,
  polish VARCHAR(5) NULL,
  washam VARCHAR(20) NULL,
  polam VARCHAR(20) NULL,
  param TEXT NULL,
  silam TEXT NULL,
  intclean TEXT NULL,
  vacu TEXT NULL,
  preinsp TEXT NULL,
  posinsp TEXT NULL,
  conwho VARCHAR(100) NULL,
  conwhen DATETIME NULL,
  PRIMARY KEY (tranid),
  KEY vehwash_vehicle (vehreg, washdate),
  KEY vehwash_polish (polish, conwho)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Drivers' traffic fines with the demerit points lost; never changed.
CREATE TABLE IF NOT EXISTS fines (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  driver VARCHAR(100) NULL,
  whatfine TEXT NULL,
  whatpoint VARCHAR(10) NULL,
  datelost DATE NULL,
  dateexp DATE NULL,
  `user` VARCHAR(100) NULL,
  datedone DATETIME NULL,
  comments TEXT NULL,
  PRIMARY KEY (tranid),
  KEY fines_driver (driver)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Incident reports; tranid is the report's number.
CREATE TABLE IF NOT EXISTS incident (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NULL,
  branch VARCHAR(60) NULL,
  repdate DATETIME NULL,
  whenst DATETIME NULL,
  whenfi DATETIME NULL,
  repwho TEXT NULL,
  repwhere TEXT NULL,
  repwhat TEXT NULL,
  repwhy TEXT NULL,
  repcomm TEXT NULL,
  PRIMARY KEY (tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- What the fuel tab reads of the trips: the driver and the litres filled.
CREATE TABLE IF NOT EXISTS trip (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  driver VARCHAR(100) NULL,
  fuell VARCHAR(20) NULL,
  `2lit` VARCHAR(20) NULL,
  PRIMARY KEY (tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The booking panel lists one day's vehicle bookings by their start.
CREATE TABLE IF NOT EXISTS bookings (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (tranid),
  KEY bookings_start (bookwhat, starttime)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
