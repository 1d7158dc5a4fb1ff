-- Fleet: vehicles, trips and inspections.

-- ---------------------------------------------------------------------------
-- The vehicle register, as far as the stock transfer requests read it: the
-- registration and whether the vehicle may be assigned ("Y").
CREATE TABLE IF NOT EXISTS vehicle (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  regnr VARCHAR(30) NULL,
  available VARCHAR(5) NULL,
  PRIMARY KEY (tranid),
  KEY vehicle_regnr (regnr),
  KEY vehicle_available (available, regnr)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The parts ordered and received for each vehicle (newest by tranid), read
-- by the order request capture.
CREATE TABLE IF NOT EXISTS vehpart (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  vehreg VARCHAR(20) NULL,
  part VARCHAR(150) NULL,
  partrecwhen DATETIME NULL,
  partkm VARCHAR(20) NULL,
  price VARCHAR(20) NULL,
  PRIMARY KEY (tranid),
  KEY vehpart_part (vehreg, part)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A vehicle's damage and repair history; an order request raised from a
-- damage record writes its key, amount (rands with two decimals) and the
-- supplier that repairs it.
CREATE TABLE IF NOT EXISTS vehhist (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  ordnr VARCHAR(30) NULL,
  amount VARCHAR(20) NULL,
  repaired TEXT NULL,
  PRIMARY KEY (tranid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
