#pragma once
// Funeral branches, bodies and an operator logged in with the body register open.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include "mortuary/BodyPanel.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"

namespace testing_hvx {

class BodyTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Given {
        QString tag, name = QStringLiteral("Jan Smit"), idno = QStringLiteral("4405125087083"), branch = QStringLiteral("Borelo"),
                inmort = QStringLiteral("Y");
        QString set = QString();   // more columns: "ismember = '00001234'"
    };
    qlonglong givenBody(const Given& g);
    void givenReceipt(const QString& tag, const QDate& recdate, const QString& recnr = QStringLiteral("5001"));
    qlonglong givenMember(const QString& lidno, const QString& idno, const QString& status);
    void givenDependant(const QString& lidno, const QString& idno, const QString& status);
    qlonglong givenFuneral(const QString& decid, const QString& authno = QString());

    static Operator at(const QString& branch);
    // Logs in and opens the register with "Bodies".
    BodyMan* open(const Operator& o = at(QStringLiteral("Head Office")));
    // The grid's row of a tag (0: not listed); its cells.
    int row(const QString& tag) const;
    QStringList rowCells(const QString& tag) const;
    QStringList tags() const;
    QString col(qlonglong tranid, const QString& column);
    static void pick(QComboBox* c, const QString& text);
    // Shown on its panel (the test window itself never shows).
    static bool shows(const QWidget* w) { return !w->isHidden(); }

    std::unique_ptr<MainWindow> win;
    BodyMan* p = nullptr;
};

}  // namespace testing_hvx
