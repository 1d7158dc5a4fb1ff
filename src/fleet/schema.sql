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
