-- Korvane book schema (".kv4" books and the template "blank4").
--
-- Built into an empty SQLite database, followed by book-presets.sql. Every new
-- book is a copy of the result. The shared database (kvlink.sql) is attached to
-- each open book as schema "link", so its three tables are reached without a
-- schema name and must not be defined here.
--
-- Column conventions:
--   auto keys      INTEGER PRIMARY KEY AUTOINCREMENT (keys are never reused)
--   long/byte/bit  INTEGER (yes/no and bit columns hold 0 or 1)
--   currency       INTEGER holding ten-thousandths (1.00 is stored as 10000)
--   dates          TEXT as 'YYYY-MM-DD' or 'YYYY-MM-DD HH:MM:SS'
--   text           TEXT COLLATE NOCASE (widths noted below are limits in GBK
--                  bytes that the program applies before it writes)
--   double         REAL
-- Relations between tables are kept by the program: no foreign keys are
-- declared. Index names are unique over the whole database.
--
-- The marker table TBBeta (one bit column ID) is deliberately absent: the
-- upgrade of a 4.0x book creates it, and its presence makes the program rebuild
-- the book, so a new book must never carry it.

-- ---------------------------------------------------------------------------
-- System tables

-- Book settings, rows 0 to 4: version, base currency, password hash, current
-- budget, start page.
CREATE TABLE TBSystem (
    ID        INTEGER PRIMARY KEY,
    NameValue TEXT COLLATE NOCASE,   -- up to 50
    SysValue  TEXT COLLATE NOCASE
);

-- Windows left open when the book was last closed, in list order.
CREATE TABLE TbHistory (
    ClassName   TEXT COLLATE NOCASE,
    InnerNumber INTEGER
);

-- ---------------------------------------------------------------------------
-- Accounts

CREATE TABLE TBStdAcct (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Name        TEXT COLLATE NOCASE,   -- up to 100, unique among accounts
    AcctType    INTEGER,               -- account kind 1-13
    CAcct       INTEGER,               -- linked cash account, 0 none
    CurrType    INTEGER,               -- currency object of the account
    Description TEXT COLLATE NOCASE,   -- up to 100
    Owner       INTEGER,               -- person, 0 none
    HideFlag    INTEGER DEFAULT 0,     -- byte, 1 hidden
    Finished    INTEGER DEFAULT 0,     -- yes/no
    WriteOff    INTEGER DEFAULT 0      -- byte, 1 written off
);
CREATE INDEX IX_TBStdAcct_AcctType ON TBStdAcct (AcctType);

-- Display names of the thirteen account kinds.
CREATE TABLE TBAcctType (
    ID   INTEGER,
    Name TEXT COLLATE NOCASE
);

CREATE TABLE TBAcctGroup (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT COLLATE NOCASE
);

-- Group membership: one row per account, the group it belongs to.
CREATE TABLE TBAcctRelation (
    AcctID  INTEGER,
    GroupID INTEGER
);
CREATE INDEX IX_TBAcctRelation_AcctID ON TBAcctRelation (AcctID);
CREATE INDEX IX_TBAcctRelation_GroupID ON TBAcctRelation (GroupID);

-- Bank details of an account (keyed by AcctID) or of a group (by GroupID).
CREATE TABLE TBAcctDetail (
    AcctID        INTEGER,
    GroupID       INTEGER,
    InstitutionID INTEGER,             -- person of type institution
    BankID        INTEGER,             -- online-banking bank number
    AcctNo        TEXT COLLATE NOCASE, -- up to 50
    CardNo        TEXT COLLATE NOCASE, -- up to 50
    ClientNo      TEXT COLLATE NOCASE, -- up to 50
    Rate          REAL,
    Contact       TEXT COLLATE NOCASE, -- up to 50
    Tele          TEXT COLLATE NOCASE, -- up to 20
    IsOnline      INTEGER DEFAULT 0,   -- yes/no
    Password      TEXT COLLATE NOCASE, -- online-banking password, encrypted form only
    Note          TEXT COLLATE NOCASE  -- up to 200
);
CREATE INDEX IX_TBAcctDetail_AcctID ON TBAcctDetail (AcctID);
CREATE INDEX IX_TBAcctDetail_GroupID ON TBAcctDetail (GroupID);

-- Online state of an account (by AcctID) or of a group (by GroupID).
CREATE TABLE TBAcctState (
    ID               INTEGER PRIMARY KEY AUTOINCREMENT,
    AcctID           INTEGER,
    GroupID          INTEGER,
    LastDownloadDate TEXT,
    OnlineBalance    INTEGER   -- currency
);
CREATE INDEX IX_TBAcctState_AcctID ON TBAcctState (AcctID);
CREATE INDEX IX_TBAcctState_GroupID ON TBAcctState (GroupID);

CREATE TABLE TBCreditCardAcct (
    AcctID  INTEGER,
    Limited INTEGER   -- currency
);
CREATE INDEX IX_TBCreditCardAcct_AcctID ON TBCreditCardAcct (AcctID);

CREATE TABLE TBDepositAcct (
    AcctID     INTEGER,
    Type       INTEGER,           -- deposit kind 0-5
    Term       INTEGER,           -- months
    InitSum    INTEGER,           -- currency
    TaxDeduct  INTEGER DEFAULT 0, -- yes/no
    EndAmount  INTEGER,           -- currency
    BeginDate  TEXT,
    EndDate    TEXT,
    Yrate      REAL,              -- yearly rate in percent times 1,000,000
    InformDate INTEGER,           -- days of advance notice
    RemindFlag INTEGER            -- byte, 1 remind at maturity
);
CREATE INDEX IX_TBDepositAcct_AcctID ON TBDepositAcct (AcctID);

CREATE TABLE TBDebtAcct (
    AcctID      INTEGER,
    Creditor    INTEGER,
    Cautionern  INTEGER,   -- guarantor
    PayFreq     INTEGER,   -- months between payments
    PayMode     INTEGER,   -- 0 none, 1 equal instalments, 2 equal principal
    BeginDate   TEXT,
    EndDate     TEXT,
    AssetAcctID INTEGER,
    CorpusSum   INTEGER,   -- currency
    Times       INTEGER,
    AnnualRate  INTEGER,   -- yearly rate as a fraction times 1,000,000
    PaySum      INTEGER,   -- currency
    PaidTimes   INTEGER,   -- payments still due
    RemainSum   INTEGER    -- currency
);
CREATE INDEX IX_TBDebtAcct_AcctID ON TBDebtAcct (AcctID);

-- Dated rates of a loan account.
CREATE TABLE TBDebtRate (
    AcctID INTEGER,
    TDate  TEXT,
    Rate   INTEGER   -- fraction times 1,000,000
);
CREATE INDEX IX_TBDebtRate_AcctID_TDate ON TBDebtRate (AcctID, TDate);

CREATE TABLE TBAssetAcct (
    AcctID             INTEGER,
    AssetName          TEXT COLLATE NOCASE,  -- up to 20
    AssetValue         INTEGER,              -- currency
    AssetCalueCurrency INTEGER,              -- the account currency (name spelled so)
    AssetType          INTEGER,              -- household item kind
    DebtAcctID         INTEGER
);
CREATE INDEX IX_TBAssetAcct_AcctID ON TBAssetAcct (AcctID);

CREATE TABLE TBSecurityAcct (
    AcctID       INTEGER,
    Code1        TEXT COLLATE NOCASE,  -- up to 20
    Code2        TEXT COLLATE NOCASE,  -- up to 20
    SecuAcctType INTEGER
);
CREATE INDEX IX_TBSecurityAcct_AcctID ON TBSecurityAcct (AcctID);

CREATE TABLE TBInsure (
    AcctID      INTEGER,
    Owner       INTEGER,
    Beneficiary INTEGER,
    Insurer     INTEGER,
    Amount      INTEGER,            -- currency
    BeginDate   TEXT,
    EndDate     TEXT,
    Years       INTEGER,
    Institution INTEGER,
    IsForLife   INTEGER DEFAULT 0,  -- yes/no
    InsureType  INTEGER,
    AsSave      INTEGER DEFAULT 0   -- yes/no
);
CREATE INDEX IX_TBInsure_AcctID ON TBInsure (AcctID);

-- Trading fees of one account, rows Type 1-10 (the defaults are link.TbTransFee).
CREATE TABLE TBAcctTransFee (
    AcctID INTEGER,
    Type   INTEGER,
    YJFL   REAL,
    YHSL   REAL,
    JSFL   REAL,
    JYGF   REAL,
    ZDYJ   REAL,
    GHF    REAL,
    FJF    REAL,
    JSFSX  REAL
);
CREATE INDEX IX_TBAcctTransFee_AcctID_Type ON TBAcctTransFee (AcctID, Type);

-- ---------------------------------------------------------------------------
-- Transactions: three stores with identical columns, the book itself, the
-- archive (TBOld...) and the planned transactions (TBPlan...).

CREATE TABLE TBTransaction (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    TransType   INTEGER,              -- transaction type 0-52
    Price       REAL,
    PersonID    INTEGER,
    Description TEXT COLLATE NOCASE,  -- up to 100
    FIID        TEXT COLLATE NOCASE,
    Commission  INTEGER,              -- currency
    TotalFee    INTEGER,              -- currency
    TDate       TEXT,
    UpdateTime  TEXT,
    ItemID      INTEGER,
    CategoryID  INTEGER,
    AcctNo1     INTEGER,
    AcctNo2     INTEGER,
    Sum1        INTEGER,              -- currency
    Sum2        INTEGER,              -- currency
    AssetID1    INTEGER,
    AssetID2    INTEGER
);
CREATE INDEX IX_TBTransaction_TDate ON TBTransaction (TDate);
CREATE INDEX IX_TBTransaction_TransType ON TBTransaction (TransType);
-- The two account indexes (IX_TBTransaction_AcctNo1_TDate, ..._AcctNo2_TDate) are added
-- after this script by the program (TBookUpgrade::AccountIndexesScript), in the form the
-- book's upgrade gives older books.

-- Statement rows. AcctID -1 is the income and expense mirror side.
CREATE TABLE TBStatement (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TransID       INTEGER,
    AcctID        INTEGER,
    CategoryID    INTEGER,
    TransObjectID INTEGER,
    Amount        INTEGER,              -- currency
    Cost          INTEGER,              -- currency
    ESum          INTEGER,              -- currency
    TransDate     TEXT,
    Description   TEXT COLLATE NOCASE   -- up to 100
);
-- The index by account (IX_TBStatement_AcctID_Obj_Date) and the loans' interest rows'
-- (IX_TBStatement_Interest) are added after this script by the program
-- (TBookUpgrade::StatementAcctIndexesScript), in the form the book's upgrade gives older books.
CREATE INDEX IX_TBStatement_TransDate ON TBStatement (TransDate);
CREATE INDEX IX_TBStatement_CategoryID ON TBStatement (CategoryID);
CREATE INDEX IX_TBStatement_TransObjectID ON TBStatement (TransObjectID);

CREATE TABLE TBPlanTransaction (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    TransType   INTEGER,
    Price       REAL,
    PersonID    INTEGER,
    Description TEXT COLLATE NOCASE,  -- up to 100
    FIID        TEXT COLLATE NOCASE,
    Commission  INTEGER,              -- currency
    TotalFee    INTEGER,              -- currency
    TDate       TEXT,
    UpdateTime  TEXT,
    ItemID      INTEGER,
    CategoryID  INTEGER,
    AcctNo1     INTEGER,
    AcctNo2     INTEGER,
    Sum1        INTEGER,              -- currency
    Sum2        INTEGER,              -- currency
    AssetID1    INTEGER,
    AssetID2    INTEGER
);

CREATE TABLE TBPlanStatement (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TransID       INTEGER,
    AcctID        INTEGER,
    CategoryID    INTEGER,
    TransObjectID INTEGER,
    Amount        INTEGER,              -- currency
    Cost          INTEGER,              -- currency
    ESum          INTEGER,              -- currency
    TransDate     TEXT,
    Description   TEXT COLLATE NOCASE   -- up to 100
);
CREATE INDEX IX_TBPlanStatement_TransID ON TBPlanStatement (TransID);
CREATE INDEX IX_TBPlanStatement_AcctID ON TBPlanStatement (AcctID);

CREATE TABLE TBOldTransaction (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    TransType   INTEGER,
    Price       REAL,
    PersonID    INTEGER,
    Description TEXT COLLATE NOCASE,  -- up to 100
    FIID        TEXT COLLATE NOCASE,
    Commission  INTEGER,              -- currency
    TotalFee    INTEGER,              -- currency
    TDate       TEXT,
    UpdateTime  TEXT,
    ItemID      INTEGER,
    CategoryID  INTEGER,
    AcctNo1     INTEGER,
    AcctNo2     INTEGER,
    Sum1        INTEGER,              -- currency
    Sum2        INTEGER,              -- currency
    AssetID1    INTEGER,
    AssetID2    INTEGER
);

CREATE TABLE TBOldStatement (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TransID       INTEGER,
    AcctID        INTEGER,
    CategoryID    INTEGER,
    TransObjectID INTEGER,
    Amount        INTEGER,              -- currency
    Cost          INTEGER,              -- currency
    ESum          INTEGER,              -- currency
    TransDate     TEXT,
    Description   TEXT COLLATE NOCASE   -- up to 100
);
CREATE INDEX IX_TBOldStatement_TransID ON TBOldStatement (TransID);
CREATE INDEX IX_TBOldStatement_AcctID ON TBOldStatement (AcctID);

-- Display names of the transaction types 0-52.
CREATE TABLE TBTransType (
    ID   INTEGER,
    Name TEXT COLLATE NOCASE
);
CREATE INDEX IX_TBTransType_ID ON TBTransType (ID);

-- ---------------------------------------------------------------------------
-- Transaction objects and prices

-- Every object: 1 currency, 2 household item, 3 security, 4 open-end fund,
-- 5 treasury bond. Each also has one row in the table of its kind.
CREATE TABLE TBStdTransObject (
    TransObjID   INTEGER PRIMARY KEY AUTOINCREMENT,
    ObjectTypeID INTEGER,
    ObjName      TEXT COLLATE NOCASE   -- up to 100
);
CREATE INDEX IX_TBStdTransObject_ObjectTypeID ON TBStdTransObject (ObjectTypeID);

-- ID equals TransObjID for every currency: some queries join on either.
CREATE TABLE TBCurrency (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    TransObjID  INTEGER,
    RMBPrice    INTEGER,              -- currency: units of currency 1 per unit
    ChineseName TEXT COLLATE NOCASE,  -- up to 20
    EnglishAbbr TEXT COLLATE NOCASE,  -- up to 6
    CashOrBill  INTEGER               -- 0 cash, 1 bill
);
CREATE INDEX IX_TBCurrency_TransObjID ON TBCurrency (TransObjID);

CREATE TABLE TBSecurities (
    TransObjID INTEGER,
    SecuName   TEXT COLLATE NOCASE,  -- up to 20
    SecuCode   TEXT COLLATE NOCASE,  -- up to 8
    SecuType   INTEGER,              -- 0-11
    CurrType   INTEGER
);
CREATE INDEX IX_TBSecurities_TransObjID ON TBSecurities (TransObjID);
CREATE INDEX IX_TBSecurities_SecuCode ON TBSecurities (SecuCode);

CREATE TABLE TBOpenFund (
    TransObjID INTEGER,
    FullName   TEXT COLLATE NOCASE,  -- up to 50
    ShortName  TEXT COLLATE NOCASE,  -- up to 20
    SGRate     REAL,                 -- subscription fee, fraction
    SHRate     REAL,                 -- redemption fee, fraction
    Code       TEXT COLLATE NOCASE,  -- up to 10
    CurrType   INTEGER
);
CREATE INDEX IX_TBOpenFund_TransObjID ON TBOpenFund (TransObjID);
CREATE INDEX IX_TBOpenFund_Code ON TBOpenFund (Code);

-- Treasury bonds outside the exchanges.
CREATE TABLE TBDebtObject (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    TransObjID INTEGER,
    DebtName   TEXT COLLATE NOCASE,  -- up to 50
    PubDate    TEXT,
    EndDate    TEXT,
    Rate       REAL,
    PayDate1   TEXT,
    PayCost1   INTEGER,              -- currency
    PayDate2   TEXT,
    PayCost2   INTEGER,              -- currency
    PayType    INTEGER,              -- 0 coupon-paying, 1 discount
    ParValue   INTEGER,              -- currency
    TaxFlag    INTEGER DEFAULT 0,    -- yes/no
    CurrType   INTEGER
);
CREATE INDEX IX_TBDebtObject_TransObjID ON TBDebtObject (TransObjID);

-- Household items.
CREATE TABLE TBPracObj (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    TransObjID   INTEGER,
    PracName     TEXT COLLATE NOCASE,  -- up to 50
    Type         INTEGER,              -- household item kind
    Description  TEXT COLLATE NOCASE,  -- up to 100
    Value        INTEGER,              -- currency
    InitValue    REAL DEFAULT 0,
    MessureObjID INTEGER               -- currency of the item's prices
);
CREATE INDEX IX_TBPracObj_TransObjID ON TBPracObj (TransObjID);
CREATE INDEX IX_TBPracObj_Type ON TBPracObj (Type);

-- Household item kinds.
CREATE TABLE TBPracType (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    TypeName TEXT COLLATE NOCASE   -- up to 20
);

-- Newest price of every object (of every pair for currencies).
CREATE TABLE TBStdPrice (
    ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    PriceDate       TEXT,
    ObjectID        INTEGER,
    MessureObjectID INTEGER,
    ObjectQuant     INTEGER,   -- currency
    MessureQuant    INTEGER    -- currency
);
CREATE INDEX IX_TBStdPrice_ObjectID_PriceDate ON TBStdPrice (ObjectID, PriceDate);
CREATE INDEX IX_TBStdPrice_MessureObjectID ON TBStdPrice (MessureObjectID);

-- ---------------------------------------------------------------------------
-- Categories, description templates and persons

-- Two-level category tree. IDs below 100 are built in.
CREATE TABLE TBCategory (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    ID1         INTEGER,              -- parent, 0 for a top category
    CName       TEXT COLLATE NOCASE,  -- up to 20
    CType       INTEGER,              -- 1 income, 2 expense, 3 securities, 4 other assets and debts
    Freq        INTEGER,              -- order key, higher first
    Mandatory   INTEGER DEFAULT 0,    -- yes/no
    Description TEXT COLLATE NOCASE,  -- up to 50
    HideFlag    INTEGER DEFAULT 0     -- byte, 1 hidden
);
CREATE INDEX IX_TBCategory_ID1 ON TBCategory (ID1);

-- User category sets offered by the first-setup wizard, one per household
-- type (PersonType 0-3). The wizard copies one set into the template's
-- TBCategory.
CREATE TABLE TBCategoryStored (
    PersonType  INTEGER,
    ID          INTEGER,
    ID1         INTEGER,
    CName       TEXT COLLATE NOCASE,
    CType       INTEGER,
    Freq        INTEGER,
    Mandatory   INTEGER DEFAULT 0,    -- yes/no
    Description TEXT COLLATE NOCASE,
    HideFlag    INTEGER DEFAULT 0
);
CREATE INDEX IX_TBCategoryStored_PersonType ON TBCategoryStored (PersonType);

-- Stored descriptions offered by the transaction dialogs.
CREATE TABLE TBMemoTemp (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Name    TEXT COLLATE NOCASE,  -- up to 100
    IsSys   INTEGER DEFAULT 0,    -- bit
    IsHiden INTEGER DEFAULT 0     -- bit
);

-- Family members (Type 0), other contacts (1) and institutions (2).
CREATE TABLE TBPerson (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Name    TEXT COLLATE NOCASE,  -- up to 40
    Type    INTEGER,
    Address TEXT COLLATE NOCASE,  -- up to 50
    Connect TEXT COLLATE NOCASE,  -- up to 100
    Birth   TEXT,
    Sex     INTEGER,              -- 0 male, 1 female
    Icon    INTEGER               -- institution logo, -1 for persons
);

-- ---------------------------------------------------------------------------
-- Planning

CREATE TABLE TBBudget (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Name        TEXT COLLATE NOCASE,  -- up to 50
    Description TEXT COLLATE NOCASE,  -- up to 50
    CurrTypeID  INTEGER,
    BeginDate   TEXT,
    EndDate     TEXT,
    BudgetWay   INTEGER               -- 1 by month, 3 by quarter, 12 by year
);

CREATE TABLE TBBudgetItem (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    BudgetID   INTEGER,
    CategoryID INTEGER,
    Sum1       INTEGER,   -- currency
    Sum2       INTEGER,   -- currency
    Sum3       INTEGER,   -- currency
    Sum4       INTEGER,   -- currency
    Sum5       INTEGER,   -- currency
    Sum6       INTEGER,   -- currency
    Sum7       INTEGER,   -- currency
    Sum8       INTEGER,   -- currency
    Sum9       INTEGER,   -- currency
    Sum10      INTEGER,   -- currency
    Sum11      INTEGER,   -- currency
    Sum12      INTEGER    -- currency
);
CREATE INDEX IX_TBBudgetItem_BudgetID_CategoryID ON TBBudgetItem (BudgetID, CategoryID);

CREATE TABLE TBSchedule (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    AcctID       INTEGER,              -- owning account, 0 or less for household plans
    Describe     TEXT COLLATE NOCASE,  -- up to 255
    BeginDate    TEXT,
    Cyc          INTEGER,              -- 0 once, 1 month, 2 day, 3 year, 4 week
    Frequency    INTEGER,
    Type         INTEGER,              -- 2 reminder only, 3 planned transaction
    RepeatTimes  INTEGER,
    AheadDays    INTEGER,
    PlanTransId  INTEGER,
    AutoExecute  INTEGER DEFAULT 0,    -- yes/no
    ExcutedTimes INTEGER,
    EndFlag      INTEGER DEFAULT 0,    -- yes/no
    LastDate     TEXT
);
CREATE INDEX IX_TBSchedule_AcctID ON TBSchedule (AcctID);
CREATE INDEX IX_TBSchedule_PlanTransId ON TBSchedule (PlanTransId);

CREATE TABLE TBDiary (
    ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    Content TEXT COLLATE NOCASE,
    TheDate TEXT
);
CREATE INDEX IX_TBDiary_TheDate ON TBDiary (TheDate);

-- Switches of the reminder kinds 1-5.
CREATE TABLE TBRemindTypeSet (
    ID       INTEGER,
    IsRemind INTEGER DEFAULT 0   -- yes/no
);

CREATE TABLE TBRemindSetting (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    RemindType INTEGER,
    ObjectID   INTEGER,
    MinValue   INTEGER,   -- currency
    MaxValue   INTEGER    -- currency
);
CREATE INDEX IX_TBRemindSetting_RemindType_ObjectID ON TBRemindSetting (RemindType, ObjectID);

CREATE TABLE TBGoalSetting (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    BeginDate TEXT,
    EndDate   TEXT,
    GoalValue INTEGER,              -- currency, in the base currency
    GoalType  INTEGER,              -- 0 savings, 1 asset value, 2 securities value
    Name      TEXT COLLATE NOCASE   -- up to 100
);

-- Accounts counted by a goal. AcctID 0 means all accounts.
CREATE TABLE TBGoalAcctRelation (
    ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    GoalID INTEGER,
    AcctID INTEGER
);
CREATE INDEX IX_TBGoalAcctRelation_GoalID ON TBGoalAcctRelation (GoalID);
CREATE INDEX IX_TBGoalAcctRelation_AcctID ON TBGoalAcctRelation (AcctID);

-- ---------------------------------------------------------------------------
-- Work tables, emptied and refilled by the reports and registers that use them

-- Periods of the last period statistic.
CREATE TABLE TBSectIndex (
    SectY INTEGER,
    SectQ INTEGER,
    SectM INTEGER
);

-- Account values at a report's end date (debts and claims, assets and
-- liabilities reports).
CREATE TABLE TbTmpAcctQuant (
    AcctId    INTEGER,
    AcctQuant INTEGER   -- currency
);
CREATE INDEX IX_TbTmpAcctQuant_AcctId ON TbTmpAcctQuant (AcctId);

CREATE TABLE TbTmpPersonQuant (
    AcctId          INTEGER,
    PersonId        INTEGER,
    PersonAcctQuant INTEGER   -- currency
);
CREATE INDEX IX_TbTmpPersonQuant_PersonId ON TbTmpPersonQuant (PersonId);
CREATE INDEX IX_TbTmpPersonQuant_AcctId ON TbTmpPersonQuant (AcctId);
