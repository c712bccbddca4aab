-- Grows a demo database to a hundred times its content: 99 copies of every exhibition, entry,
-- award, photo record and news post, with identifiers above the originals' and links kept
-- within each copy. Exhibition names and post titles carry the copy's number; photo records
-- of a copy name the same files as the originals.
BEGIN IMMEDIATE;
CREATE TEMP TABLE copies(n INTEGER PRIMARY KEY);
WITH RECURSIVE k(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM k WHERE n < 99)
INSERT INTO copies SELECT n FROM k;
CREATE TEMP TABLE span AS SELECT
  (SELECT max(id) FROM eventos) AS e, (SELECT max(id) FROM orquideas) AS o,
  (SELECT max(id) FROM premios) AS p, (SELECT max(id) FROM fotos) AS f, (SELECT max(id) FROM posts) AS t;

CREATE TEMP TABLE grown AS SELECT eventos.*, copies.n AS copy FROM eventos, copies;
UPDATE grown SET id = id + copy * (SELECT e FROM span), nombre = nombre || ' · ' || copy;
ALTER TABLE grown DROP COLUMN copy;
INSERT INTO eventos SELECT * FROM grown;
DROP TABLE grown;

CREATE TEMP TABLE grown AS SELECT orquideas.*, copies.n AS copy FROM orquideas, copies;
UPDATE grown SET id = id + copy * (SELECT o FROM span), evento_id = evento_id + copy * (SELECT e FROM span);
ALTER TABLE grown DROP COLUMN copy;
INSERT INTO orquideas SELECT * FROM grown;
DROP TABLE grown;

CREATE TEMP TABLE grown AS SELECT premios.*, copies.n AS copy FROM premios, copies;
UPDATE grown SET id = id + copy * (SELECT p FROM span), orquidea_id = orquidea_id + copy * (SELECT o FROM span);
ALTER TABLE grown DROP COLUMN copy;
INSERT INTO premios SELECT * FROM grown;
DROP TABLE grown;

CREATE TEMP TABLE grown AS SELECT fotos.*, copies.n AS copy FROM fotos, copies;
UPDATE grown SET id = id + copy * (SELECT f FROM span), orquidea_id = orquidea_id + copy * (SELECT o FROM span);
ALTER TABLE grown DROP COLUMN copy;
INSERT INTO fotos SELECT * FROM grown;
DROP TABLE grown;

CREATE TEMP TABLE grown AS SELECT posts.*, copies.n AS copy FROM posts, copies;
UPDATE grown SET id = id + copy * (SELECT t FROM span), titulo = titulo || ' · ' || copy;
ALTER TABLE grown DROP COLUMN copy;
INSERT INTO posts SELECT * FROM grown;
DROP TABLE grown;

DROP TABLE span;
DROP TABLE copies;
COMMIT;
