-- Preset rows of the template book. Run after book.sql on the fresh schema.
-- Everything a new book starts with is here: book settings, account kinds,
-- transaction type names, reminder switches, currencies with their base
-- prices, household item kinds, built-in categories and the category sets of
-- the first-setup wizard.

-- ---------------------------------------------------------------------------
-- Book settings. Row 2 with an empty hash means no password. Row 3 holds '0'
-- (no current budget yet): the first opening creates the default budget and
-- updates the row. Row 4 with an empty class name shows the finance center.
INSERT INTO TBSystem (ID, NameValue, SysValue) VALUES (0, '4.6', '4.6');
INSERT INTO TBSystem (ID, NameValue, SysValue) VALUES (1, '1', ' ');
INSERT INTO TBSystem (ID, NameValue, SysValue) VALUES (2, ' ', '');
INSERT INTO TBSystem (ID, NameValue, SysValue) VALUES (3, ' ', '0');
INSERT INTO TBSystem (ID, NameValue, SysValue) VALUES (4, '', '0');

-- ---------------------------------------------------------------------------
-- Account kinds.
INSERT INTO TBAcctType (ID, Name) VALUES (1, '现金');
INSERT INTO TBAcctType (ID, Name) VALUES (2, '活期存款');
INSERT INTO TBAcctType (ID, Name) VALUES (3, '信用卡');
INSERT INTO TBAcctType (ID, Name) VALUES (4, '个人支票');
INSERT INTO TBAcctType (ID, Name) VALUES (5, '定期存款');
INSERT INTO TBAcctType (ID, Name) VALUES (6, '借贷款');
INSERT INTO TBAcctType (ID, Name) VALUES (7, '重大资产');
INSERT INTO TBAcctType (ID, Name) VALUES (8, '股票');
INSERT INTO TBAcctType (ID, Name) VALUES (9, '国债');
INSERT INTO TBAcctType (ID, Name) VALUES (10, '开放式基金');
INSERT INTO TBAcctType (ID, Name) VALUES (11, '家居物品');
INSERT INTO TBAcctType (ID, Name) VALUES (12, '外汇交易');
INSERT INTO TBAcctType (ID, Name) VALUES (13, '保险');

-- ---------------------------------------------------------------------------
-- Transaction types, as the registers and lists name them (transtypes.tsv
-- holds the same names with the enumeration names).
INSERT INTO TBTransType (ID, Name) VALUES (0, '资金开户/余额调整');
INSERT INTO TBTransType (ID, Name) VALUES (1, '收入');
INSERT INTO TBTransType (ID, Name) VALUES (2, '支出');
INSERT INTO TBTransType (ID, Name) VALUES (3, '分拆收支');
INSERT INTO TBTransType (ID, Name) VALUES (4, '资金转账');
INSERT INTO TBTransType (ID, Name) VALUES (5, '外汇交易');
INSERT INTO TBTransType (ID, Name) VALUES (6, '货币兑换');
INSERT INTO TBTransType (ID, Name) VALUES (7, '对账');
INSERT INTO TBTransType (ID, Name) VALUES (8, '存款');
INSERT INTO TBTransType (ID, Name) VALUES (9, '取款');
INSERT INTO TBTransType (ID, Name) VALUES (10, '定期到期/续存');
INSERT INTO TBTransType (ID, Name) VALUES (11, '划入证券');
INSERT INTO TBTransType (ID, Name) VALUES (12, '划出证券');
INSERT INTO TBTransType (ID, Name) VALUES (13, '买入证券');
INSERT INTO TBTransType (ID, Name) VALUES (14, '卖出证券');
INSERT INTO TBTransType (ID, Name) VALUES (15, '送股');
INSERT INTO TBTransType (ID, Name) VALUES (16, '配股');
INSERT INTO TBTransType (ID, Name) VALUES (17, '买新股');
INSERT INTO TBTransType (ID, Name) VALUES (18, '证券利息红利');
INSERT INTO TBTransType (ID, Name) VALUES (19, '证券到期');
INSERT INTO TBTransType (ID, Name) VALUES (20, '国债划入');
INSERT INTO TBTransType (ID, Name) VALUES (21, '国债划出');
INSERT INTO TBTransType (ID, Name) VALUES (22, '国债买入');
INSERT INTO TBTransType (ID, Name) VALUES (23, '国债卖出');
INSERT INTO TBTransType (ID, Name) VALUES (24, '国债到期');
INSERT INTO TBTransType (ID, Name) VALUES (25, '国债提前兑取');
INSERT INTO TBTransType (ID, Name) VALUES (26, '国债利息');
INSERT INTO TBTransType (ID, Name) VALUES (27, '基金划入');
INSERT INTO TBTransType (ID, Name) VALUES (28, '基金划出');
INSERT INTO TBTransType (ID, Name) VALUES (29, '基金申购');
INSERT INTO TBTransType (ID, Name) VALUES (30, '基金赎回');
INSERT INTO TBTransType (ID, Name) VALUES (31, '基金现金分红');
INSERT INTO TBTransType (ID, Name) VALUES (32, '基金再投资');
INSERT INTO TBTransType (ID, Name) VALUES (33, '借出款项');
INSERT INTO TBTransType (ID, Name) VALUES (34, '借入款项');
INSERT INTO TBTransType (ID, Name) VALUES (35, '付款');
INSERT INTO TBTransType (ID, Name) VALUES (36, '收款');
INSERT INTO TBTransType (ID, Name) VALUES (37, '分期还款');
INSERT INTO TBTransType (ID, Name) VALUES (38, '分期收款');
INSERT INTO TBTransType (ID, Name) VALUES (39, '家居物品购买');
INSERT INTO TBTransType (ID, Name) VALUES (40, '家居物品卖出');
INSERT INTO TBTransType (ID, Name) VALUES (41, '家居物品清点');
INSERT INTO TBTransType (ID, Name) VALUES (42, '资产投资');
INSERT INTO TBTransType (ID, Name) VALUES (43, '资产变现');
INSERT INTO TBTransType (ID, Name) VALUES (44, '资产增值');
INSERT INTO TBTransType (ID, Name) VALUES (45, '资产贬值');
INSERT INTO TBTransType (ID, Name) VALUES (46, '保险缴费');
INSERT INTO TBTransType (ID, Name) VALUES (47, '退保');
INSERT INTO TBTransType (ID, Name) VALUES (48, '领取保费');
INSERT INTO TBTransType (ID, Name) VALUES (49, '保险价值增加');
INSERT INTO TBTransType (ID, Name) VALUES (50, '保险价值减少');
INSERT INTO TBTransType (ID, Name) VALUES (51, '坏账');
INSERT INTO TBTransType (ID, Name) VALUES (52, '其它费用或利息');

-- ---------------------------------------------------------------------------
-- Reminder switches: 1 account balance, 2 credit-card overdraft, 3 security
-- price, 4 fund price, 5 budget. Kinds 1-4 only report what the user has set
-- limits for. The budget reminder starts off because an empty budget would
-- flag every category the household spends on.
INSERT INTO TBRemindTypeSet (ID, IsRemind) VALUES (1, 1);
INSERT INTO TBRemindTypeSet (ID, IsRemind) VALUES (2, 1);
INSERT INTO TBRemindTypeSet (ID, IsRemind) VALUES (3, 1);
INSERT INTO TBRemindTypeSet (ID, IsRemind) VALUES (4, 1);
INSERT INTO TBRemindTypeSet (ID, IsRemind) VALUES (5, 0);

-- ---------------------------------------------------------------------------
-- Currencies. 1 is the base currency. 1-3 are fixed (the deposit-rate table
-- and the B-share markets refer to 2 and 3). TBCurrency.ID equals TransObjID.
-- RMBPrice is a reference rate against currency 1 that the online update
-- refreshes. Each foreign currency also has that rate as its price in
-- currency 1, dated 2003-01-01, as saving a currency writes it.
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (1, 1, '人民币' || char(4) || 'CNY');
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (2, 1, '美元' || char(4) || 'USD');
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (3, 1, '港元' || char(4) || 'HKD');
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (4, 1, '欧元' || char(4) || 'EUR');
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (5, 1, '日元' || char(4) || 'JPY');
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (6, 1, '英镑' || char(4) || 'GBP');
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (7, 1, '加拿大元' || char(4) || 'CAD');
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (8, 1, '澳大利亚元' || char(4) || 'AUD');
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (9, 1, '瑞士法郎' || char(4) || 'CHF');
INSERT INTO TBStdTransObject (TransObjID, ObjectTypeID, ObjName) VALUES (10, 1, '新加坡元' || char(4) || 'SGD');
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (1, 1, 10000, '人民币', 'CNY', 0);
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (2, 2, 71000, '美元', 'USD', 0);
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (3, 3, 9100, '港元', 'HKD', 0);
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (4, 4, 78000, '欧元', 'EUR', 0);
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (5, 5, 480, '日元', 'JPY', 0);
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (6, 6, 91000, '英镑', 'GBP', 0);
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (7, 7, 52000, '加拿大元', 'CAD', 0);
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (8, 8, 47000, '澳大利亚元', 'AUD', 0);
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (9, 9, 81000, '瑞士法郎', 'CHF', 0);
INSERT INTO TBCurrency (ID, TransObjID, RMBPrice, ChineseName, EnglishAbbr, CashOrBill) VALUES (10, 10, 53000, '新加坡元', 'SGD', 0);
INSERT INTO TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) VALUES ('2003-01-01', 2, 1, 10000, 71000);
INSERT INTO TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) VALUES ('2003-01-01', 3, 1, 10000, 9100);
INSERT INTO TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) VALUES ('2003-01-01', 4, 1, 10000, 78000);
INSERT INTO TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) VALUES ('2003-01-01', 5, 1, 10000, 480);
INSERT INTO TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) VALUES ('2003-01-01', 6, 1, 10000, 91000);
INSERT INTO TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) VALUES ('2003-01-01', 7, 1, 10000, 52000);
INSERT INTO TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) VALUES ('2003-01-01', 8, 1, 10000, 47000);
INSERT INTO TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) VALUES ('2003-01-01', 9, 1, 10000, 81000);
INSERT INTO TBStdPrice (PriceDate, ObjectID, MessureObjectID, ObjectQuant, MessureQuant) VALUES ('2003-01-01', 10, 1, 10000, 53000);

-- ---------------------------------------------------------------------------
-- Household item kinds (also the kinds of major assets). Kind 1 is the
-- catch-all that the item window does not let the user change or delete.
INSERT INTO TBPracType (ID, TypeName) VALUES (1, '其他物品');
INSERT INTO TBPracType (ID, TypeName) VALUES (2, '家用电器');
INSERT INTO TBPracType (ID, TypeName) VALUES (3, '家具');
INSERT INTO TBPracType (ID, TypeName) VALUES (4, '数码产品');
INSERT INTO TBPracType (ID, TypeName) VALUES (5, '服装鞋帽');
INSERT INTO TBPracType (ID, TypeName) VALUES (6, '书籍音像');
INSERT INTO TBPracType (ID, TypeName) VALUES (7, '首饰收藏');
INSERT INTO TBPracType (ID, TypeName) VALUES (8, '运动器材');
INSERT INTO TBPracType (ID, TypeName) VALUES (9, '房产');
INSERT INTO TBPracType (ID, TypeName) VALUES (10, '交通工具');

-- ---------------------------------------------------------------------------
-- Built-in categories (IDs below 100), written by the transactions themselves.
-- Interest income and expense stay visible for ordinary entries. The others
-- are hidden from the pick lists. CType 3 marks the securities group, 4 the
-- other assets and debts group of the budget and report trees.
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 0, '利息收入', 1, 0, 0, '系统预置类目，不能修改删除', 0);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (4, 0, '利息支出', 2, 0, 0, '系统预置类目，不能修改删除', 0);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (6, 0, '对账收入', 1, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (7, 0, '对账支出', 2, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (20, 0, '证券买卖', 3, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (22, 0, '证券投资收益', 3, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (23, 0, '证券投资亏损', 3, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (24, 0, '证券分红派息', 3, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (25, 0, '投资费用', 3, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (30, 0, '家居物品购买', 4, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (31, 0, '家居物品出售', 4, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (40, 0, '重大资产投资', 4, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (42, 0, '重大资产收益', 4, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (43, 0, '重大资产损失', 4, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (50, 0, '借贷本金', 4, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (52, 0, '借贷利息收入', 4, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (53, 0, '借贷利息支出', 4, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (60, 0, '保险缴费', 4, 0, 0, '系统预置类目，不能修改删除', 1);
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (61, 0, '保险金领取', 4, 0, 0, '系统预置类目，不能修改删除', 1);

-- ---------------------------------------------------------------------------
-- User category sets, one per household type, IDs from 101 (ID 100 stays
-- unused). Freq orders the categories, higher first. Mandatory marks fixed
-- income and expenses.

-- Household type 0: 温馨的家
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 101, 0, '职业收入', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 102, 101, '工资收入', 1, 50, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 103, 101, '奖金收入', 1, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 104, 101, '加班收入', 1, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 105, 101, '兼职收入', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 106, 101, '经营所得', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 107, 0, '其他收入', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 108, 107, '礼金收入', 1, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 109, 107, '租金收入', 1, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 110, 107, '中奖收入', 1, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 111, 107, '意外来钱', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 112, 107, '退款返现', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 113, 0, '食品酒水', 2, 110, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 114, 113, '柴米油盐', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 115, 113, '蔬菜肉蛋', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 116, 113, '水果零食', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 117, 113, '外出就餐', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 118, 113, '烟酒茶饮', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 119, 0, '居家物业', 2, 100, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 120, 119, '房租房贷', 2, 60, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 121, 119, '物业管理费', 2, 50, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 122, 119, '水电燃气', 2, 40, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 123, 119, '日用百货', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 124, 119, '家具家电', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 125, 119, '维修保养', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 126, 0, '子女教育', 2, 90, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 127, 126, '学杂费', 2, 40, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 128, 126, '课外辅导', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 129, 126, '文具玩具', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 130, 126, '孩子零用', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 131, 0, '行车交通', 2, 80, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 132, 131, '公共交通', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 133, 131, '打车', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 134, 131, '加油', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 135, 131, '停车过路', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 136, 131, '车辆保养', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 137, 0, '交流通讯', 2, 70, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 138, 137, '手机话费', 2, 30, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 139, 137, '宽带网费', 2, 20, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 140, 137, '邮寄快递', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 141, 0, '医疗保健', 2, 60, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 142, 141, '门诊住院', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 143, 141, '药品', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 144, 141, '保健用品', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 145, 141, '体检', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 146, 0, '衣服饰品', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 147, 146, '衣服鞋帽', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 148, 146, '饰品配件', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 149, 146, '化妆护肤', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 150, 146, '美容美发', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 151, 0, '人情往来', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 152, 151, '孝敬长辈', 2, 40, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 153, 151, '送礼请客', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 154, 151, '红包礼金', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 155, 151, '慈善捐款', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 156, 0, '休闲娱乐', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 157, 156, '旅游度假', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 158, 156, '运动健身', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 159, 156, '聚会娱乐', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 160, 156, '影视演出', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 161, 156, '宠物花草', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 162, 0, '学习进修', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 163, 162, '书报杂志', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 164, 162, '培训进修', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 165, 162, '数码用品', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 166, 0, '其他支出', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 167, 166, '银行手续费', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 168, 166, '罚款赔偿', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 169, 166, '意外损失', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (0, 170, 166, '其他杂项', 2, 10, 0, '', 0);

-- Household type 1: 二人世界
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 101, 0, '职业收入', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 102, 101, '工资收入', 1, 50, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 103, 101, '奖金收入', 1, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 104, 101, '加班收入', 1, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 105, 101, '兼职收入', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 106, 101, '经营所得', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 107, 0, '其他收入', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 108, 107, '礼金收入', 1, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 109, 107, '租金收入', 1, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 110, 107, '中奖收入', 1, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 111, 107, '意外来钱', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 112, 107, '退款返现', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 113, 0, '食品酒水', 2, 110, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 114, 113, '柴米油盐', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 115, 113, '蔬菜肉蛋', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 116, 113, '水果零食', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 117, 113, '外出就餐', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 118, 113, '烟酒茶饮', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 119, 0, '居家物业', 2, 100, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 120, 119, '房租房贷', 2, 50, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 121, 119, '物业管理费', 2, 40, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 122, 119, '水电燃气', 2, 30, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 123, 119, '日用百货', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 124, 119, '维修保养', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 125, 0, '婚庆置家', 2, 90, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 126, 125, '婚礼筹备', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 127, 125, '家具家电', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 128, 125, '装修装饰', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 129, 0, '行车交通', 2, 80, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 130, 129, '公共交通', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 131, 129, '打车', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 132, 129, '加油', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 133, 129, '停车过路', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 134, 129, '车辆保养', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 135, 0, '交流通讯', 2, 70, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 136, 135, '手机话费', 2, 30, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 137, 135, '宽带网费', 2, 20, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 138, 135, '邮寄快递', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 139, 0, '休闲娱乐', 2, 60, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 140, 139, '浪漫约会', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 141, 139, '旅游度假', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 142, 139, '运动健身', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 143, 139, '聚会娱乐', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 144, 139, '影视演出', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 145, 0, '衣服饰品', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 146, 145, '衣服鞋帽', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 147, 145, '饰品配件', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 148, 145, '化妆护肤', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 149, 145, '美容美发', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 150, 0, '人情往来', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 151, 150, '孝敬父母', 2, 50, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 152, 150, '送礼请客', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 153, 150, '红包礼金', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 154, 150, '纪念日礼物', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 155, 150, '慈善捐款', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 156, 0, '医疗保健', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 157, 156, '门诊住院', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 158, 156, '药品', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 159, 156, '保健用品', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 160, 156, '体检', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 161, 0, '学习进修', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 162, 161, '书报杂志', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 163, 161, '培训进修', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 164, 161, '数码用品', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 165, 0, '其他支出', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 166, 165, '银行手续费', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 167, 165, '罚款赔偿', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 168, 165, '意外损失', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (1, 169, 165, '其他杂项', 2, 10, 0, '', 0);

-- Household type 2: 潇洒男士
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 101, 0, '职业收入', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 102, 101, '工资收入', 1, 40, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 103, 101, '奖金收入', 1, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 104, 101, '加班收入', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 105, 101, '兼职收入', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 106, 0, '其他收入', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 107, 106, '礼金收入', 1, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 108, 106, '中奖收入', 1, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 109, 106, '意外来钱', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 110, 106, '退款返现', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 111, 0, '餐饮美食', 2, 110, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 112, 111, '日常三餐', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 113, 111, '聚餐宵夜', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 114, 111, '水果零食', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 115, 111, '烟酒茶饮', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 116, 0, '居家物业', 2, 100, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 117, 116, '房租房贷', 2, 40, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 118, 116, '物业管理费', 2, 30, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 119, 116, '水电燃气', 2, 20, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 120, 116, '日用百货', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 121, 0, '行车交通', 2, 90, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 122, 121, '公共交通', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 123, 121, '打车', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 124, 121, '加油', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 125, 121, '停车过路', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 126, 121, '车辆保养', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 127, 0, '交流通讯', 2, 80, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 128, 127, '手机话费', 2, 20, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 129, 127, '宽带网费', 2, 10, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 130, 0, '休闲娱乐', 2, 70, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 131, 130, '运动健身', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 132, 130, '旅游出行', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 133, 130, '聚会娱乐', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 134, 130, '电子游戏', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 135, 130, '影视演出', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 136, 0, '数码装备', 2, 60, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 137, 136, '手机电脑', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 138, 136, '摄影器材', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 139, 136, '软件会员', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 140, 0, '人情往来', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 141, 140, '孝敬父母', 2, 40, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 142, 140, '请客送礼', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 143, 140, '红包礼金', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 144, 140, '恋爱交友', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 145, 0, '服装仪表', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 146, 145, '衣服鞋帽', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 147, 145, '理发', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 148, 145, '护肤用品', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 149, 0, '学习进修', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 150, 149, '书报杂志', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 151, 149, '培训考证', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 152, 0, '医疗保健', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 153, 152, '门诊药品', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 154, 152, '体检', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 155, 152, '营养保健', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 156, 0, '其他支出', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 157, 156, '银行手续费', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 158, 156, '罚款赔偿', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 159, 156, '意外损失', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (2, 160, 156, '其他杂项', 2, 10, 0, '', 0);

-- Household type 3: 白领丽人
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 101, 0, '职业收入', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 102, 101, '工资收入', 1, 40, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 103, 101, '奖金收入', 1, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 104, 101, '加班收入', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 105, 101, '兼职收入', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 106, 0, '其他收入', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 107, 106, '礼金收入', 1, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 108, 106, '中奖收入', 1, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 109, 106, '意外来钱', 1, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 110, 106, '退款返现', 1, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 111, 0, '餐饮美食', 2, 110, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 112, 111, '日常三餐', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 113, 111, '下午茶甜点', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 114, 111, '水果零食', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 115, 111, '朋友聚餐', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 116, 0, '服饰美妆', 2, 100, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 117, 116, '服装', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 118, 116, '鞋包', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 119, 116, '化妆品', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 120, 116, '护肤品', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 121, 116, '首饰配饰', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 122, 0, '美容健身', 2, 90, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 123, 122, '美容护理', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 124, 122, '美发美甲', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 125, 122, '健身瑜伽', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 126, 0, '居家物业', 2, 80, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 127, 126, '房租房贷', 2, 50, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 128, 126, '物业管理费', 2, 40, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 129, 126, '水电燃气', 2, 30, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 130, 126, '日用百货', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 131, 126, '家居布置', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 132, 0, '行车交通', 2, 70, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 133, 132, '公共交通', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 134, 132, '打车', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 135, 132, '加油停车', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 136, 0, '交流通讯', 2, 60, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 137, 136, '手机话费', 2, 20, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 138, 136, '宽带网费', 2, 10, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 139, 0, '休闲娱乐', 2, 50, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 140, 139, '旅游度假', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 141, 139, '影视演出', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 142, 139, '聚会娱乐', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 143, 139, '兴趣爱好', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 144, 0, '学习进修', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 145, 144, '书报杂志', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 146, 144, '培训课程', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 147, 0, '人情往来', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 148, 147, '孝敬父母', 2, 30, 1, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 149, 147, '送礼请客', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 150, 147, '红包礼金', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 151, 0, '医疗保健', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 152, 151, '门诊药品', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 153, 151, '体检', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 154, 151, '保健品', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 155, 0, '其他支出', 2, 10, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 156, 155, '银行手续费', 2, 40, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 157, 155, '罚款赔偿', 2, 30, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 158, 155, '意外损失', 2, 20, 0, '', 0);
INSERT INTO TBCategoryStored (PersonType, ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag) VALUES (3, 159, 155, '其他杂项', 2, 10, 0, '', 0);

-- A new book starts with the set of household type 0, copied the way the
-- first-setup wizard copies a set.
INSERT INTO TBCategory (ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag)
    SELECT ID, ID1, CName, CType, Freq, Mandatory, Description, HideFlag FROM TBCategoryStored WHERE PersonType = 0;
