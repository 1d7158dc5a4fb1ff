-- Tombstone orders, as far as the trips use them: a "Tombstone Erection" trip
-- names the stone by its authorisation number and, once closed, leaves its
-- start and end odometer readings on it.
CREATE TABLE IF NOT EXISTS tombstone (
  tranid BIGINT NOT NULL AUTO_INCREMENT,
  authno VARCHAR(30) NULL,
  odo1 VARCHAR(20) NULL,
  odo2 VARCHAR(20) NULL,
  PRIMARY KEY (tranid),
  KEY tombstone_authno (authno)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
