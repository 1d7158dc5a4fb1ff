-- Task records: one row per task, fifteen assignee slots, the recurrence,
-- seen/opened flags, links and the per-branch progress of role tasks.
-- Branch columns of other branches are added from the branch table by the
-- schema step (tasks/TaskSchema.cpp).

CREATE TABLE IF NOT EXISTS tasks (
  tranid INT NOT NULL AUTO_INCREMENT,
  taskfrom VARCHAR(100) NULL,
  taskby TEXT NULL,
  taskuser TEXT NULL,
  taskto1 VARCHAR(100) NULL,
  taskto2 TEXT NULL,
  taskto3 TEXT NULL,
  taskto4 TEXT NULL,
  taskto5 TEXT NULL,
  taskto6 TEXT NULL,
  taskto7 TEXT NULL,
  taskto8 TEXT NULL,
  taskto9 TEXT NULL,
  taskto10 TEXT NULL,
  taskto11 TEXT NULL,
  taskto12 TEXT NULL,
  taskto13 TEXT NULL,
  taskto14 TEXT NULL,
  taskto15 TEXT NULL,
  irnr VARCHAR(20) NULL,
  description TEXT NULL,
  taskfull MEDIUMTEXT NULL,
  tasknote MEDIUMTEXT NULL,
  startdate DATETIME NULL,
  enddate DATETIME NULL,
  taskdate DATETIME NULL,
  taskprior TEXT NULL,
  taskstat TEXT NULL,
  statusday DATETIME NULL,
  taskstat1 TEXT NULL,
  taskstat2 TEXT NULL,
  taskstat3 TEXT NULL,
  taskstat4 TEXT NULL,
  taskstat5 TEXT NULL,
  taskstat6 TEXT NULL,
  taskstat7 TEXT NULL,
  taskstat8 TEXT NULL,
  taskstat9 TEXT NULL,
  taskstat10 TEXT NULL,
  taskstat11 TEXT NULL,
  taskstat12 TEXT NULL,
  taskstat13 TEXT NULL,
  taskstat14 TEXT NULL,
  taskstat15 TEXT NULL,
  statusday1 DATETIME NULL,
  statusday2 DATETIME NULL,
  statusday3 DATETIME NULL,
  statusday4 DATETIME NULL,
  statusday5 DATETIME NULL,
  statusday6 DATETIME NULL,
  statusday7 DATETIME NULL,
  statusday8 DATETIME NULL,
  statusday9 DATETIME NULL,
  statusday10 DATETIME NULL,
  statusday11 DATETIME NULL,
  statusday12 DATETIME NULL,
  statusday13 DATETIME NULL,
  statusday14 DATETIME NULL,
  statusday15 DATETIME NULL,
  task1date DATETIME NULL,
  task2date DATETIME NULL,
  task3date DATETIME NULL,
  task4date DATETIME NULL,
  task5date DATETIME NULL,
  task6date DATETIME NULL,
  task7date DATETIME NULL,
  task8date DATETIME NULL,
  task9date DATETIME NULL,
  task10date DATETIME NULL,
  task11date DATETIME NULL,
  task12date DATETIME NULL,
  task13date DATETIME NULL,
  task14date DATETIME NULL,
  task15date DATETIME NULL,
  taskorder VARCHAR(2) NULL,
  recur VARCHAR(2) NULL,
  recura VARCHAR(2) NULL,
  recurb VARCHAR(2) NULL,
  recurc VARCHAR(2) NULL,
  recurd VARCHAR(2) NULL,
  recure VARCHAR(2) NULL,
  recurf VARCHAR(2) NULL,
  recurg VARCHAR(2) NULL,
  recurh VARCHAR(2) NULL,
  recuri VARCHAR(2) NULL,
  recurday VARCHAR(4) NULL,
  recdayofweek TEXT NULL,
  recurgam VARCHAR(4) NULL,
  recurdate1 DATETIME NULL,
  recurdate2 DATETIME NULL,
  recurdate3 DATETIME NULL,
  recurdate4 DATETIME NULL,
  recurdate5 DATETIME NULL,
  recurdate6 DATETIME NULL,
  recurdate7 DATETIME NULL,
  recurdate8 DATETIME NULL,
  recurdate9 DATETIME NULL,
  recurdate10 DATETIME NULL,
  recurdate11 DATETIME NULL,
  recurdate12 DATETIME NULL,
  recurdate13 DATETIME NULL,
  recurdate14 DATETIME NULL,
  recurdate15 DATETIME NULL,
  recurmail VARCHAR(2) NULL,
  newt1 VARCHAR(2) NULL,
  newt2 VARCHAR(2) NULL,
  newt3 VARCHAR(2) NULL,
  newt4 VARCHAR(2) NULL,
  newt5 VARCHAR(2) NULL,
  newt6 VARCHAR(2) NULL,
  newt7 VARCHAR(2) NULL,
  newt8 VARCHAR(2) NULL,
  newt9 VARCHAR(2) NULL,
  newt10 VARCHAR(2) NULL,
  newt11 VARCHAR(2) NULL,
  newt12 VARCHAR(2) NULL,
  newt13 VARCHAR(2) NULL,
  newt14 VARCHAR(2) NULL,
  newt15 VARCHAR(2) NULL,
  newtf VARCHAR(2) NULL,
  comadd1 VARCHAR(2) NULL,
  comadd2 VARCHAR(2) NULL,
  comadd3 VARCHAR(2) NULL,
  comadd4 VARCHAR(2) NULL,
  comadd5 VARCHAR(2) NULL,
  comadd6 VARCHAR(2) NULL,
  comadd7 VARCHAR(2) NULL,
  comadd8 VARCHAR(2) NULL,
  comadd9 VARCHAR(2) NULL,
  comadd10 VARCHAR(2) NULL,
  comadd11 VARCHAR(2) NULL,
  comadd12 VARCHAR(2) NULL,
  comadd13 VARCHAR(2) NULL,
  comadd14 VARCHAR(2) NULL,
  comadd15 VARCHAR(2) NULL,
  comaddf VARCHAR(2) NULL,
  comadddate DATETIME NULL,
  comadddate1 DATETIME NULL,
  comadddate2 DATETIME NULL,
  comadddate3 DATETIME NULL,
  comadddate4 DATETIME NULL,
  comadddate5 DATETIME NULL,
  comadddate6 DATETIME NULL,
  comadddate7 DATETIME NULL,
  comadddate8 DATETIME NULL,
  comadddate9 DATETIME NULL,
  comadddate10 DATETIME NULL,
  comadddate11 DATETIME NULL,
  comadddate12 DATETIME NULL,
  comadddate13 DATETIME NULL,
  comadddate14 DATETIME NULL,
  comadddate15 DATETIME NULL,
  lastopen DATETIME NULL,
  lastopen1 DATETIME NULL,
  lastopen2 DATETIME NULL,
  lastopen3 DATETIME NULL,
  lastopen4 DATETIME NULL,
  lastopen5 DATETIME NULL,
  lastopen6 DATETIME NULL,
  lastopen7 DATETIME NULL,
  lastopen8 DATETIME NULL,
  lastopen9 DATETIME NULL,
  lastopen10 DATETIME NULL,
  lastopen11 DATETIME NULL,
  lastopen12 DATETIME NULL,
  lastopen13 DATETIME NULL,
  lastopen14 DATETIME NULL,
  lastopen15 DATETIME NULL,
  taskreset DATETIME NULL,
  emailcomm VARCHAR(2) NULL,
  borelostat TEXT NULL,
  borelorecur DATETIME NULL,
  borelowhen DATETIME NULL,
  borelowho TEXT NULL,
  castrystat TEXT NULL,
  castryrecur DATETIME NULL,
  castrywhen DATETIME NULL,
  castrywho TEXT NULL,
  fenmarstat TEXT NULL,
  fenmarrecur DATETIME NULL,
  fenmarwhen DATETIME NULL,
  fenmarwho TEXT NULL,
  davelostat TEXT NULL,
  davelorecur DATETIME NULL,
  davelowhen DATETIME NULL,
  davelowho TEXT NULL,
  gorvikstat TEXT NULL,
  gorvikrecur DATETIME NULL,
  gorvikwhen DATETIME NULL,
  gorvikwho TEXT NULL,
  workshopstat TEXT NULL,
  workshoprecur DATETIME NULL,
  workshopwhen DATETIME NULL,
  workshopwho TEXT NULL,
  HeadOfficestat TEXT NULL,
  HeadOfficerecur DATETIME NULL,
  HeadOfficewhen DATETIME NULL,
  HeadOfficewho TEXT NULL,
  linkup1 TEXT NULL,
  linkup2 TEXT NULL,
  linkup3 TEXT NULL,
  linkup4 TEXT NULL,
  linkup5 TEXT NULL,
  linkup6 TEXT NULL,
  linkup7 TEXT NULL,
  linkup8 TEXT NULL,
  linkup9 TEXT NULL,
  linkup10 TEXT NULL,
  linkupdesc1 TEXT NULL,
  linkupdesc2 TEXT NULL,
  linkupdesc3 TEXT NULL,
  linkupdesc4 TEXT NULL,
  linkupdesc5 TEXT NULL,
  linkupdesc6 TEXT NULL,
  linkupdesc7 TEXT NULL,
  linkupdesc8 TEXT NULL,
  linkupdesc9 TEXT NULL,
  linkupdesc10 TEXT NULL,
  linkdo1 TEXT NULL,
  linkdo2 TEXT NULL,
  linkdo3 TEXT NULL,
  linkdo4 TEXT NULL,
  linkdo5 TEXT NULL,
  linkdo6 TEXT NULL,
  linkdo7 TEXT NULL,
  linkdo8 TEXT NULL,
  linkdo9 TEXT NULL,
  linkdo10 TEXT NULL,
  linkdodesc1 TEXT NULL,
  linkdodesc2 TEXT NULL,
  linkdodesc3 TEXT NULL,
  linkdodesc4 TEXT NULL,
  linkdodesc5 TEXT NULL,
  linkdodesc6 TEXT NULL,
  linkdodesc7 TEXT NULL,
  linkdodesc8 TEXT NULL,
  linkdodesc9 TEXT NULL,
  linkdodesc10 TEXT NULL,
  -- the IR number when one was taken: no two tasks share one
  irtaken VARCHAR(20) AS (NULLIF(irnr, '')) VIRTUAL,
  -- the IR number as numbers ("0012/16": year 16, counter 12) for the IR
  -- list's order; -1 for a number of another shape, NULL without one
  iryear INT AS (IF(irnr IS NULL OR irnr = '', NULL, IF(irnr REGEXP '^[0-9]{1,9}/[0-9]{1,4}$', CAST(SUBSTRING_INDEX(irnr, '/', -1) AS UNSIGNED), -1))) STORED,
  ircounter BIGINT AS (IF(irnr IS NULL OR irnr = '', NULL, IF(irnr REGEXP '^[0-9]{1,9}/[0-9]{1,4}$', CAST(SUBSTRING_INDEX(irnr, '/', 1) AS UNSIGNED), -1))) STORED,
  PRIMARY KEY (tranid),
  UNIQUE KEY tasks_irtaken (irtaken),
  KEY tasks_taskfrom (taskfrom),
  KEY tasks_taskto1 (taskto1),
  -- each assignee slot: the lists find a person's tasks by index merge over the slots
  KEY tasks_taskto2 (taskto2(100)),
  KEY tasks_taskto3 (taskto3(100)),
  KEY tasks_taskto4 (taskto4(100)),
  KEY tasks_taskto5 (taskto5(100)),
  KEY tasks_taskto6 (taskto6(100)),
  KEY tasks_taskto7 (taskto7(100)),
  KEY tasks_taskto8 (taskto8(100)),
  KEY tasks_taskto9 (taskto9(100)),
  KEY tasks_taskto10 (taskto10(100)),
  KEY tasks_taskto11 (taskto11(100)),
  KEY tasks_taskto12 (taskto12(100)),
  KEY tasks_taskto13 (taskto13(100)),
  KEY tasks_taskto14 (taskto14(100)),
  KEY tasks_taskto15 (taskto15(100)),
  KEY tasks_startdate (startdate),
  KEY tasks_irnr (irnr),
  KEY tasks_irorder (iryear, ircounter)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 ROW_FORMAT=DYNAMIC;

-- Attachments of a task.
CREATE TABLE IF NOT EXISTS taskimag (
  tranid INT NOT NULL AUTO_INCREMENT,
  taskid VARCHAR(20) NULL,
  imagedesc TEXT NULL,
  `user` VARCHAR(100) NULL,
  dateup DATETIME NULL,
  imagetype VARCHAR(10) NULL,
  imag1 LONGBLOB NULL,
  PRIMARY KEY (tranid),
  KEY taskimag_taskid (taskid)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- A new task in one round trip, a save of its own: the row; for a task made
-- by "Link" the new tranid in the parent's lowest free linkup slot (the
-- parent row locked, the slot written only while it is free; none when all
-- ten are taken or the parent is gone); when asked, the IR number taken last
-- (nextir held alike in every branch row: the first row written first, then
-- every row, as counters::takeSystemWide moves it) and written on the row;
-- the key with the tranid made; COMMIT. p_values: the columns as one JSON
-- object of texts, dates as 'yyyy-mm-dd hh:mm:ss'; first: the first
-- occurrence; year: the workstation's year. The answer: tranid, irnr and the
-- link slot written (0 for none).
CREATE PROCEDURE task_new(IN p_key CHAR(32), IN p_values LONGTEXT CHARACTER SET utf8mb4, IN p_ir INT, IN p_parent BIGINT)
BEGIN
  DECLARE v_id BIGINT;
  DECLARE v_n BIGINT;
  DECLARE v_rows INT;
  DECLARE v_slot INT DEFAULT 0;
  DECLARE v_ir VARCHAR(20) CHARACTER SET utf8mb4 DEFAULT '';
  DECLARE v_first DATETIME;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  SET v_first = JSON_VALUE(p_values, '$.first');
  START TRANSACTION;
  INSERT INTO tasks SET
      `taskfrom` = JSON_VALUE(p_values, '$.taskfrom'),
      `taskto1` = JSON_VALUE(p_values, '$.taskto1'),
      `description` = JSON_VALUE(p_values, '$.description'),
      `recur` = JSON_VALUE(p_values, '$.recur'),
      `recura` = JSON_VALUE(p_values, '$.recura'),
      `recurb` = JSON_VALUE(p_values, '$.recurb'),
      `recurc` = JSON_VALUE(p_values, '$.recurc'),
      `recurd` = JSON_VALUE(p_values, '$.recurd'),
      `recure` = JSON_VALUE(p_values, '$.recure'),
      `recurf` = JSON_VALUE(p_values, '$.recurf'),
      `recurg` = JSON_VALUE(p_values, '$.recurg'),
      `recurh` = JSON_VALUE(p_values, '$.recurh'),
      `recuri` = JSON_VALUE(p_values, '$.recuri'),
      `startdate` = JSON_VALUE(p_values, '$.startdate'),
      `enddate` = JSON_VALUE(p_values, '$.enddate'),
      `taskprior` = JSON_VALUE(p_values, '$.taskprior'),
      `taskstat` = JSON_VALUE(p_values, '$.taskstat'),
      `taskfull` = JSON_VALUE(p_values, '$.taskfull'),
      `taskdate` = current_timestamp,
      `recurdate1` = v_first,
      `recurday` = JSON_VALUE(p_values, '$.recurday'),
      `statusday` = current_timestamp,
      `recdayofweek` = JSON_VALUE(p_values, '$.recdayofweek'),
      `taskorder` = JSON_VALUE(p_values, '$.taskorder'),
      `borelorecur` = v_first,
      `castryrecur` = v_first,
      `fenmarrecur` = v_first,
      `davelorecur` = v_first,
      `gorvikrecur` = v_first,
      `borelostat` = '',
      `castrystat` = '',
      `fenmarstat` = '',
      `davelostat` = '',
      `gorvikstat` = '',
      `taskby` = JSON_VALUE(p_values, '$.user'),
      `workshopstat` = '',
      `workshoprecur` = v_first,
      `recurgam` = JSON_VALUE(p_values, '$.recurgam'),
      `taskto2` = JSON_VALUE(p_values, '$.taskto2'),
      `taskto3` = JSON_VALUE(p_values, '$.taskto3'),
      `taskto4` = JSON_VALUE(p_values, '$.taskto4'),
      `taskto5` = JSON_VALUE(p_values, '$.taskto5'),
      `recurdate2` = v_first,
      `recurdate3` = v_first,
      `recurdate4` = v_first,
      `recurdate5` = v_first,
      `recurdate6` = v_first,
      `recurdate7` = v_first,
      `recurdate8` = v_first,
      `recurdate9` = v_first,
      `recurdate10` = v_first,
      `taskto6` = JSON_VALUE(p_values, '$.taskto6'),
      `taskto7` = JSON_VALUE(p_values, '$.taskto7'),
      `taskto8` = JSON_VALUE(p_values, '$.taskto8'),
      `taskto9` = JSON_VALUE(p_values, '$.taskto9'),
      `taskto10` = JSON_VALUE(p_values, '$.taskto10'),
      `newt1` = 'Y',
      `newt2` = 'Y',
      `newt3` = 'Y',
      `newt4` = 'Y',
      `newt5` = 'Y',
      `newt6` = 'Y',
      `newt7` = 'Y',
      `newt8` = 'Y',
      `newt9` = 'Y',
      `newt10` = 'Y',
      `newtf` = 'Y',
      `taskto11` = JSON_VALUE(p_values, '$.taskto11'),
      `taskto12` = JSON_VALUE(p_values, '$.taskto12'),
      `taskto13` = JSON_VALUE(p_values, '$.taskto13'),
      `taskto14` = JSON_VALUE(p_values, '$.taskto14'),
      `taskto15` = JSON_VALUE(p_values, '$.taskto15'),
      `newt11` = 'Y',
      `newt12` = 'Y',
      `newt13` = 'Y',
      `newt14` = 'Y',
      `newt15` = 'Y',
      `task1date` = current_timestamp,
      `task2date` = current_timestamp,
      `task3date` = current_timestamp,
      `task4date` = current_timestamp,
      `task5date` = current_timestamp,
      `task6date` = current_timestamp,
      `task7date` = current_timestamp,
      `task8date` = current_timestamp,
      `task9date` = current_timestamp,
      `task10date` = current_timestamp,
      `task11date` = current_timestamp,
      `task12date` = current_timestamp,
      `task13date` = current_timestamp,
      `task14date` = current_timestamp,
      `task15date` = current_timestamp,
      `taskuser` = JSON_VALUE(p_values, '$.user'),
      `irnr` = '';
  SET v_id = LAST_INSERT_ID();
  IF p_parent IS NOT NULL THEN
    SELECT CASE WHEN COALESCE(linkup1, '') = '' THEN 1 WHEN COALESCE(linkup2, '') = '' THEN 2 WHEN COALESCE(linkup3, '') = '' THEN 3 WHEN COALESCE(linkup4, '') = '' THEN 4 WHEN COALESCE(linkup5, '') = '' THEN 5 WHEN COALESCE(linkup6, '') = '' THEN 6 WHEN COALESCE(linkup7, '') = '' THEN 7 WHEN COALESCE(linkup8, '') = '' THEN 8 WHEN COALESCE(linkup9, '') = '' THEN 9 WHEN COALESCE(linkup10, '') = '' THEN 10 ELSE 0 END INTO v_slot FROM tasks WHERE tranid = p_parent FOR UPDATE;
    IF v_slot > 0 THEN
      UPDATE tasks SET
        linkup1 = IF(v_slot = 1, v_id, linkup1),
        linkup2 = IF(v_slot = 2, v_id, linkup2),
        linkup3 = IF(v_slot = 3, v_id, linkup3),
        linkup4 = IF(v_slot = 4, v_id, linkup4),
        linkup5 = IF(v_slot = 5, v_id, linkup5),
        linkup6 = IF(v_slot = 6, v_id, linkup6),
        linkup7 = IF(v_slot = 7, v_id, linkup7),
        linkup8 = IF(v_slot = 8, v_id, linkup8),
        linkup9 = IF(v_slot = 9, v_id, linkup9),
        linkup10 = IF(v_slot = 10, v_id, linkup10)
        WHERE tranid = p_parent AND COALESCE(ELT(v_slot, linkup1, linkup2, linkup3, linkup4, linkup5, linkup6, linkup7,
          linkup8, linkup9, linkup10), '') = '';
      IF ROW_COUNT() = 0 THEN
        SET v_slot = 0;
      END IF;
    END IF;
  END IF;
  IF p_ir = 1 THEN
    UPDATE branch SET nextir = LAST_INSERT_ID(COALESCE(NULLIF(CONCAT(nextir), ''), 0)) + 1 ORDER BY tranid LIMIT 1;
    SET v_rows = ROW_COUNT();
    SET v_n = LAST_INSERT_ID();
    IF v_rows = 0 THEN
      SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'No branch row holds the IR number counter, so the task was not saved.';
    END IF;
    UPDATE branch SET nextir = v_n + 1;
    SET v_ir = CONCAT(IF(CHAR_LENGTH(v_n) < 4, LPAD(v_n, 4, '0'), v_n), '/', JSON_VALUE(p_values, '$.year') - 2000);
    UPDATE tasks SET irnr = v_ir WHERE tranid = v_id;
  END IF;
  INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, v_id);
  COMMIT;
  SELECT v_id AS tranid, v_ir AS irnr, v_slot AS slot;
END;

-- Opening a task, one round trip: the audit row, the seen flags of every
-- party the operator is (each slot and the creator whose text equals the
-- operator's name exactly), then the row as it stands. p_audit: the audit
-- row as audit::row gives it. No row: the audit row alone and no answer row.
CREATE PROCEDURE task_opened(IN p_id VARCHAR(20), IN p_user VARCHAR(100) CHARACTER SET utf8mb4, IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
    VALUES (JSON_VALUE(p_audit, '$.user'), current_timestamp, JSON_VALUE(p_audit, '$.member'),
      JSON_VALUE(p_audit, '$.description'), JSON_VALUE(p_audit, '$.mac'));
  UPDATE tasks SET
    lastopen1 = IF(BINARY taskto1 = BINARY p_user, current_timestamp, lastopen1), newt1 = IF(BINARY taskto1 = BINARY p_user, 'Y', newt1), comadd1 = IF(BINARY taskto1 = BINARY p_user, 'Y', comadd1),
    lastopen2 = IF(BINARY taskto2 = BINARY p_user, current_timestamp, lastopen2), newt2 = IF(BINARY taskto2 = BINARY p_user, 'Y', newt2), comadd2 = IF(BINARY taskto2 = BINARY p_user, 'Y', comadd2),
    lastopen3 = IF(BINARY taskto3 = BINARY p_user, current_timestamp, lastopen3), newt3 = IF(BINARY taskto3 = BINARY p_user, 'Y', newt3), comadd3 = IF(BINARY taskto3 = BINARY p_user, 'Y', comadd3),
    lastopen4 = IF(BINARY taskto4 = BINARY p_user, current_timestamp, lastopen4), newt4 = IF(BINARY taskto4 = BINARY p_user, 'Y', newt4), comadd4 = IF(BINARY taskto4 = BINARY p_user, 'Y', comadd4),
    lastopen5 = IF(BINARY taskto5 = BINARY p_user, current_timestamp, lastopen5), newt5 = IF(BINARY taskto5 = BINARY p_user, 'Y', newt5), comadd5 = IF(BINARY taskto5 = BINARY p_user, 'Y', comadd5),
    lastopen6 = IF(BINARY taskto6 = BINARY p_user, current_timestamp, lastopen6), newt6 = IF(BINARY taskto6 = BINARY p_user, 'Y', newt6), comadd6 = IF(BINARY taskto6 = BINARY p_user, 'Y', comadd6),
    lastopen7 = IF(BINARY taskto7 = BINARY p_user, current_timestamp, lastopen7), newt7 = IF(BINARY taskto7 = BINARY p_user, 'Y', newt7), comadd7 = IF(BINARY taskto7 = BINARY p_user, 'Y', comadd7),
    lastopen8 = IF(BINARY taskto8 = BINARY p_user, current_timestamp, lastopen8), newt8 = IF(BINARY taskto8 = BINARY p_user, 'Y', newt8), comadd8 = IF(BINARY taskto8 = BINARY p_user, 'Y', comadd8),
    lastopen9 = IF(BINARY taskto9 = BINARY p_user, current_timestamp, lastopen9), newt9 = IF(BINARY taskto9 = BINARY p_user, 'Y', newt9), comadd9 = IF(BINARY taskto9 = BINARY p_user, 'Y', comadd9),
    lastopen10 = IF(BINARY taskto10 = BINARY p_user, current_timestamp, lastopen10), newt10 = IF(BINARY taskto10 = BINARY p_user, 'Y', newt10), comadd10 = IF(BINARY taskto10 = BINARY p_user, 'Y', comadd10),
    lastopen11 = IF(BINARY taskto11 = BINARY p_user, current_timestamp, lastopen11), newt11 = IF(BINARY taskto11 = BINARY p_user, 'Y', newt11), comadd11 = IF(BINARY taskto11 = BINARY p_user, 'Y', comadd11),
    lastopen12 = IF(BINARY taskto12 = BINARY p_user, current_timestamp, lastopen12), newt12 = IF(BINARY taskto12 = BINARY p_user, 'Y', newt12), comadd12 = IF(BINARY taskto12 = BINARY p_user, 'Y', comadd12),
    lastopen13 = IF(BINARY taskto13 = BINARY p_user, current_timestamp, lastopen13), newt13 = IF(BINARY taskto13 = BINARY p_user, 'Y', newt13), comadd13 = IF(BINARY taskto13 = BINARY p_user, 'Y', comadd13),
    lastopen14 = IF(BINARY taskto14 = BINARY p_user, current_timestamp, lastopen14), newt14 = IF(BINARY taskto14 = BINARY p_user, 'Y', newt14), comadd14 = IF(BINARY taskto14 = BINARY p_user, 'Y', comadd14),
    lastopen15 = IF(BINARY taskto15 = BINARY p_user, current_timestamp, lastopen15), newt15 = IF(BINARY taskto15 = BINARY p_user, 'Y', newt15), comadd15 = IF(BINARY taskto15 = BINARY p_user, 'Y', comadd15),
    lastopen = IF(BINARY taskfrom = BINARY p_user, current_timestamp, lastopen), newtf = IF(BINARY taskfrom = BINARY p_user, 'Y', newtf), comaddf = IF(BINARY taskfrom = BINARY p_user, 'Y', comaddf)
    WHERE tranid = p_id AND (BINARY taskto1 = BINARY p_user OR BINARY taskto2 = BINARY p_user OR BINARY taskto3 = BINARY p_user OR BINARY taskto4 = BINARY p_user OR BINARY taskto5 = BINARY p_user OR BINARY taskto6 = BINARY p_user OR BINARY taskto7 = BINARY p_user OR BINARY taskto8 = BINARY p_user OR BINARY taskto9 = BINARY p_user OR BINARY taskto10 = BINARY p_user OR BINARY taskto11 = BINARY p_user OR BINARY taskto12 = BINARY p_user OR BINARY taskto13 = BINARY p_user OR BINARY taskto14 = BINARY p_user OR BINARY taskto15 = BINARY p_user OR BINARY taskfrom = BINARY p_user);
  SELECT * FROM tasks WHERE tranid = p_id;
END;

-- The opening of a status save, one round trip: the transaction begun, the
-- program's save key written in it, and the task read under a lock. The
-- transaction stays open for the save's writes and its COMMIT. No row: the
-- transaction open all the same and no answer row.
CREATE PROCEDURE task_status_lock(IN p_key CHAR(32), IN p_id VARCHAR(20))
BEGIN
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  INSERT INTO savekeys (savekey, saved) VALUES (p_key, current_timestamp);
  SELECT * FROM tasks WHERE tranid = p_id FOR UPDATE;
END;

-- The IR number of a task taken inside the caller's transaction, as
-- counters::takeSystemWide moves nextir (held alike in every branch row: the
-- first row written first, then every row) and written on the task. p_year:
-- the year's last two digits. Refused when no branch row holds the counter.
CREATE PROCEDURE task_take_ir(IN p_id VARCHAR(20), IN p_year VARCHAR(4), OUT p_irnr VARCHAR(20) CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_n BIGINT;
  UPDATE branch SET nextir = LAST_INSERT_ID(COALESCE(NULLIF(CONCAT(nextir), ''), 0)) + 1 ORDER BY tranid LIMIT 1;
  IF ROW_COUNT() = 0 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'No branch row holds the next IR number; nothing was saved.';
  END IF;
  SET v_n = LAST_INSERT_ID();
  UPDATE branch SET nextir = v_n + 1;
  SET p_irnr = CONCAT(IF(CHAR_LENGTH(v_n) < 4, LPAD(v_n, 4, '0'), v_n), '/', p_year);
  UPDATE tasks SET irnr = p_irnr WHERE tranid = p_id;
END;

-- The end of a status save that asked for an IR number, one round trip: the
-- number taken last, so its rows are held for no other round trip, and the
-- save's transaction (begun by task_status_lock) committed. The answer: irnr.
CREATE PROCEDURE task_status_ir_commit(IN p_id VARCHAR(20), IN p_year VARCHAR(4))
BEGIN
  DECLARE v_ir VARCHAR(20) CHARACTER SET utf8mb4;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  CALL task_take_ir(p_id, p_year, v_ir);
  COMMIT;
  SELECT v_ir AS irnr;
END;

-- The writes of one save in one round trip (tasks/WriteBatch.cpp): p_sql a
-- JSON array of statements whose values are the session variables
-- @hvx_w0, @hvx_w1 ... in order; p_values a JSON array of those values, each
-- bound to its variable as it is set, never written into a statement. It runs
-- with the caller's rights only: it may do nothing the caller could not send.
CREATE PROCEDURE task_save_writes(IN p_sql LONGTEXT CHARACTER SET utf8mb4, IN p_values LONGTEXT CHARACTER SET utf8mb4)
SQL SECURITY INVOKER
BEGIN
  DECLARE i INT DEFAULT 0;
  WHILE i < JSON_LENGTH(p_values) DO
    SET @hvx_stmt = CONCAT('SET @hvx_w', i, ' = ?');
    PREPARE hvx_write FROM @hvx_stmt;
    SET @hvx_value = JSON_VALUE(p_values, CONCAT('$[', i, ']'));
    EXECUTE hvx_write USING @hvx_value;
    SET i = i + 1;
  END WHILE;
  SET i = 0;
  WHILE i < JSON_LENGTH(p_sql) DO
    SET @hvx_stmt = JSON_VALUE(p_sql, CONCAT('$[', i, ']'));
    PREPARE hvx_write FROM @hvx_stmt;
    EXECUTE hvx_write;
    SET i = i + 1;
  END WHILE;
  DEALLOCATE PREPARE hvx_write;
END;

-- Start Next Recurrence, the writes after task_status_lock read the series
-- under its lock: the occurrence as a one-off task of its own, the series'
-- fifteen recurrence dates moved on and, when the series ends, every status
-- "Completed"; the new tranid kept with the save key. The caller commits.
CREATE PROCEDURE task_recurrence_spawn(IN p_key CHAR(32), IN p_id BIGINT, IN p_user VARCHAR(100) CHARACTER SET utf8mb4,
                                       IN p_next DATETIME, IN p_close INT)
BEGIN
  DECLARE v_id BIGINT;
  INSERT INTO tasks (taskuser, taskfrom, taskto1, taskto2, taskto3, taskto4, taskto5, taskto6, taskto7, taskto8, taskto9, taskto10,
                     description, recur, startdate, enddate, taskprior,
                     taskstat, taskstat1, taskstat2, taskstat3, taskstat4, taskstat5, taskstat6, taskstat7, taskstat8, taskstat9, taskstat10,
                     taskfull, taskdate, taskto11, taskto12, taskto13, taskto14, taskto15,
                     task1date, task2date, task3date, task4date, task5date, task6date, task7date, task8date, task9date, task10date,
                     task11date, task12date, task13date, task14date, task15date)
    SELECT p_user, taskfrom, taskto1, taskto2, taskto3, taskto4, taskto5, taskto6, taskto7, taskto8, taskto9, taskto10,
           description, '0', recurdate1, TIMESTAMP(DATE(recurdate1 + INTERVAL 5 DAY), TIME(enddate)), taskprior,
           'Not Started', 'Not Started', 'Not Started', 'Not Started', 'Not Started', 'Not Started', 'Not Started', 'Not Started', 'Not Started', 'Not Started', 'Not Started',
           CONCAT('Task created from task : ', tranid, '~', COALESCE(taskfull, '')), current_timestamp, taskto11, taskto12, taskto13, taskto14, taskto15,
           current_timestamp, current_timestamp, current_timestamp, current_timestamp, current_timestamp, current_timestamp, current_timestamp, current_timestamp,
           current_timestamp, current_timestamp, current_timestamp, current_timestamp, current_timestamp, current_timestamp, current_timestamp
      FROM tasks WHERE tranid = p_id;
  SET v_id = LAST_INSERT_ID();
  UPDATE tasks SET
    recurdate1 = p_next, recurdate2 = p_next, recurdate3 = p_next, recurdate4 = p_next, recurdate5 = p_next,
    recurdate6 = p_next, recurdate7 = p_next, recurdate8 = p_next, recurdate9 = p_next, recurdate10 = p_next,
    recurdate11 = p_next, recurdate12 = p_next, recurdate13 = p_next, recurdate14 = p_next, recurdate15 = p_next,
    taskstat = IF(p_close, 'Completed', taskstat),
    taskstat1 = IF(p_close, 'Completed', taskstat1), taskstat2 = IF(p_close, 'Completed', taskstat2), taskstat3 = IF(p_close, 'Completed', taskstat3),
    taskstat4 = IF(p_close, 'Completed', taskstat4), taskstat5 = IF(p_close, 'Completed', taskstat5), taskstat6 = IF(p_close, 'Completed', taskstat6),
    taskstat7 = IF(p_close, 'Completed', taskstat7), taskstat8 = IF(p_close, 'Completed', taskstat8), taskstat9 = IF(p_close, 'Completed', taskstat9),
    taskstat10 = IF(p_close, 'Completed', taskstat10), taskstat11 = IF(p_close, 'Completed', taskstat11), taskstat12 = IF(p_close, 'Completed', taskstat12),
    taskstat13 = IF(p_close, 'Completed', taskstat13), taskstat14 = IF(p_close, 'Completed', taskstat14), taskstat15 = IF(p_close, 'Completed', taskstat15)
    WHERE tranid = p_id;
  UPDATE savekeys SET made = v_id WHERE savekey = p_key;
  SELECT v_id AS spawned;
END;

-- An attachment in one round trip, a save of its own: the row with its file,
-- the key with the new tranid, COMMIT. The answer: the tranid and whether it
-- is the task's first attachment of that description (whose copy the share keeps).
-- Unless p_super is NULL, only while p_user has a part in the task as its row
-- stands: its creator, an assignee, the holder of its role (p_role1, p_role2:
-- the user's task roles) or a supervisor (p_super 1).
CREATE PROCEDURE task_attach(IN p_key CHAR(32), IN p_task VARCHAR(20), IN p_desc TEXT CHARACTER SET utf8mb4,
                             IN p_user VARCHAR(100) CHARACTER SET utf8mb4, IN p_type VARCHAR(10), IN p_file LONGBLOB,
                             IN p_super TINYINT, IN p_role1 VARCHAR(100) CHARACTER SET utf8mb4, IN p_role2 VARCHAR(100) CHARACTER SET utf8mb4)
BEGIN
  DECLARE v_id BIGINT;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  IF p_super IS NOT NULL AND NOT EXISTS (
      SELECT 1 FROM tasks WHERE tranid = p_task AND (p_super = 1 OR CAST(p_user AS BINARY) IN (CAST(taskfrom AS BINARY),
        CAST(taskto1 AS BINARY), CAST(taskto2 AS BINARY), CAST(taskto3 AS BINARY), CAST(taskto4 AS BINARY), CAST(taskto5 AS BINARY),
        CAST(taskto6 AS BINARY), CAST(taskto7 AS BINARY), CAST(taskto8 AS BINARY), CAST(taskto9 AS BINARY), CAST(taskto10 AS BINARY),
        CAST(taskto11 AS BINARY), CAST(taskto12 AS BINARY), CAST(taskto13 AS BINARY), CAST(taskto14 AS BINARY), CAST(taskto15 AS BINARY))
        OR CAST(taskto1 AS BINARY) IN (CAST(p_role1 AS BINARY), CAST(p_role2 AS BINARY)))) THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'hvx task no part';
  END IF;
  INSERT INTO taskimag (imagedesc, taskid, `user`, dateup, imagetype, imag1) VALUES (p_desc, p_task, p_user, current_timestamp, p_type, p_file);
  SET v_id = LAST_INSERT_ID();
  INSERT INTO savekeys (savekey, saved, made) VALUES (p_key, current_timestamp, v_id);
  COMMIT;
  SELECT v_id AS tranid,
         NOT EXISTS (SELECT 1 FROM taskimag WHERE taskid = p_task AND imagedesc = p_desc AND tranid < v_id) AS firstofdesc;
END;

-- Showing an attachment stored in the database, one round trip: the audit
-- row (only for a row on file) and the file with its type.
CREATE PROCEDURE task_attachment_read(IN p_id BIGINT, IN p_audit LONGTEXT CHARACTER SET utf8mb4)
BEGIN
  INSERT INTO accesslog (`User`, `Date`, Member, Description, mac)
    SELECT JSON_VALUE(p_audit, '$.user'), current_timestamp, JSON_VALUE(p_audit, '$.member'),
      JSON_VALUE(p_audit, '$.description'), JSON_VALUE(p_audit, '$.mac')
      FROM DUAL WHERE EXISTS (SELECT 1 FROM taskimag WHERE tranid = p_id);
  SELECT tranid, imagetype, imag1 FROM taskimag WHERE tranid = p_id;
END;
