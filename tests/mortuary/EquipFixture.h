#pragma once
// An operator logged in for the equipment panels of the mortuary.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"

namespace testing_hvx {

class EquipTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs an operator of the branch in.
    MainWindow& logIn(const QString& branch = QStringLiteral("Head Office"), const QString& folder = {});
    qlonglong count(const QString& sql, const db::Params& p = {});
    QString one(const QString& sql, const db::Params& p = {});
    static void pick(QComboBox* c, const QString& text);

    std::unique_ptr<MainWindow> win;

private:
    int operators_ = 0;
};

}  // namespace testing_hvx
