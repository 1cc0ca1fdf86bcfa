-- Korvane shared database "kvlink": public data used by every book.
--
-- Attached to each open book as schema "link". The books reach these tables
-- by their plain names, so no book table may share one of them. The online
-- updates rewrite the rows. The values below are only the starting point of a
-- fresh installation. Column conventions as in book.sql (currency columns are
-- INTEGER ten-thousandths, dates TEXT, text TEXT COLLATE NOCASE).

-- Default trading fees, one row per market and class (Type 1-10):
--   1 沪市股票  2 沪市基金  3 沪投资基金  4 沪市债券  5 深市股票
--   6 深市基金  7 深投资基金  8 深市债券  9 沪市B股  10 深市B股
-- Rates are plain fractions of the traded amount. ZDYJ (minimum commission),
-- GHF (per 1,000 units), FJF (per trade) and JSFSX (settlement fee cap, 0
-- none) are money amounts.
CREATE TABLE TbTransFee (
    Type  INTEGER,
    YJFL  REAL,   -- commission rate
    YHSL  REAL,   -- stamp duty rate
    JSFL  REAL,   -- settlement fee rate
    JYGF  REAL,   -- exchange handling and regulatory fee rate
    ZDYJ  REAL,   -- minimum commission
    GHF   REAL,   -- transfer fee per 1,000 units
    FJF   REAL,   -- additional fee per trade
    JSFSX REAL    -- settlement fee cap
);

-- Quote history of securities (ObjType 3) and open-end funds (ObjType 4) by
-- code. A book finds its own objects by SecuCode or fund Code.
CREATE TABLE TBSecuPrice (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    SecuCode    TEXT COLLATE NOCASE,
    PriceDate   TEXT,
    Price       INTEGER,   -- currency
    ObjectQuant INTEGER,   -- currency
    CurrType    INTEGER,
    ObjType     INTEGER
);
CREATE INDEX IX_TBSecuPrice_ObjType_SecuCode_PriceDate ON TBSecuPrice (ObjType, SecuCode, PriceDate);
CREATE INDEX IX_TBSecuPrice_ObjType_PriceDate ON TBSecuPrice (ObjType, PriceDate);

-- Deposit rates: ARate is the yearly rate in percent times 10,000 (2.25 % is
-- 22500). DepoType: 2 current, 40 lump-sum, 20 instalment deposit,
-- 50 lump sum with interest withdrawals, 30 lump sum with instalment
-- withdrawals, 10 fixed-or-current, 60 one-day notice, 61 seven-day notice,
-- 25 education savings. DepoTime is the term in months, 0 where the kind has
-- no term.
CREATE TABLE HbRate (
    ARate    INTEGER,
    CurrType INTEGER,
    DepoType INTEGER,
    DepoTime INTEGER
);
CREATE INDEX IX_HbRate_CurrType_DepoType_DepoTime ON HbRate (CurrType, DepoType, DepoTime);

-- ---------------------------------------------------------------------------
-- Starting fees: A shares 0.025 % commission (at least 5), 0.05 % stamp duty,
-- 0.001 % transfer fee (charged by amount today, kept in JSFL) and 0.00541 %
-- handling and regulatory fees. Funds and bonds without stamp duty. B shares
-- with a 0.05 % settlement fee capped at 500.
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (1, 0.00025, 0.0005, 0.00001, 0.0000541, 5, 0, 0, 0);
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (2, 0.00025, 0, 0, 0.0000045, 5, 0, 0, 0);
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (3, 0.00025, 0, 0, 0.0000045, 5, 0, 0, 0);
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (4, 0.0001, 0, 0, 0.000001, 1, 0, 0, 0);
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (5, 0.00025, 0.0005, 0.00001, 0.0000541, 5, 0, 0, 0);
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (6, 0.00025, 0, 0, 0.0000045, 5, 0, 0, 0);
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (7, 0.00025, 0, 0, 0.0000045, 5, 0, 0, 0);
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (8, 0.0001, 0, 0, 0.000001, 1, 0, 0, 0);
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (9, 0.0003, 0.0005, 0.0005, 0.0000541, 1, 0, 0, 500);
INSERT INTO TbTransFee (Type, YJFL, YHSL, JSFL, JYGF, ZDYJ, GHF, FJF, JSFSX) VALUES (10, 0.0003, 0.0005, 0.0005, 0.0000541, 5, 0, 0, 500);

-- ---------------------------------------------------------------------------
-- Starting deposit rates in renminbi (currency 1): the central-bank benchmark
-- rates in force since October 2015, with the usual bank practice where no
-- benchmark exists (five-year lump sum, the instalment kinds, fixed-or-current
-- at 60 % of the lump-sum rate of the same band, education savings at the
-- lump-sum rate of its term). Foreign-currency rates come with the first
-- online update.
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (3500, 1, 2, 0);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (11000, 1, 40, 3);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (13000, 1, 40, 6);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (15000, 1, 40, 12);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (21000, 1, 40, 24);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (27500, 1, 40, 36);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (27500, 1, 40, 60);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (13500, 1, 20, 12);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (15500, 1, 20, 36);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (15500, 1, 20, 60);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (13500, 1, 50, 12);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (15500, 1, 50, 36);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (15500, 1, 50, 60);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (13500, 1, 30, 12);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (15500, 1, 30, 36);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (15500, 1, 30, 60);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (6600, 1, 10, 3);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (7800, 1, 10, 6);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (9000, 1, 10, 12);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (9000, 1, 10, 24);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (9000, 1, 10, 36);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (8000, 1, 60, 0);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (13500, 1, 61, 0);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (15000, 1, 25, 12);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (27500, 1, 25, 36);
INSERT INTO HbRate (ARate, CurrType, DepoType, DepoTime) VALUES (27500, 1, 25, 72);
