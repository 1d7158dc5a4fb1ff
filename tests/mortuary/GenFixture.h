#pragma once
// Generators, an operator logged in with the generator panel open.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "mortuary/GenPanel.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"

namespace testing_hvx {

class GenTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A generator; more columns with `set` ("fuelatbr = 40").
    qlonglong givenGenerator(const QString& asset, const QString& branch = QStringLiteral("Borelo"), const QString& set = {});
    static Operator user(const QString& name, const QString& branch = QStringLiteral("Borelo"));
    // Logs the operator in and opens Tasks > Generators.
    GenPanel* open(Operator o = user(QStringLiteral("Wilma Strand")));
    // Picks the generator's row of the list.
    void pick(qlonglong generator);
    QString col(qlonglong generator, const QString& column);
    qlonglong count(const QString& sql, const db::Params& p = {});
    // Ticks a check box as the user does.
    static void tick(QCheckBox* box, const std::function<void()>& handler);

    std::unique_ptr<MainWindow> win;
    GenPanel* p = nullptr;
};

}  // namespace testing_hvx
