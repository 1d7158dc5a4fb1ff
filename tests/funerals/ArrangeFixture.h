#pragma once
// Branches, stock and lookup lists the wizard reads, an operator logged in,
// and the arrangements panel opened on a new arrangement.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include "funerals/ArrangePanel.h"
#include "funerals/ClaimNotPanel.h"
#include "funerals/FuneralRecord.h"
#include "support/Fixture.h"

namespace testing_hvx {

class ArrangeTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    void givenStock(const QString& code, const QString& branch, const QString& description);
    void givenMember(const QString& lidno, int betmet);
    void givenBody(const QString& tag);
    // A saved arrangement for the tag, received on `received`; returns its tranid.
    qlonglong givenFuneral(const QString& tag, const QDate& received, const QString& authcan = QString());
    void givenInstall(const QString& shortName);
    // Logs the operator in (in the folder given, the fixture's KORVEL6 when
    // empty) and opens Funerals > New Arrangements.
    ViewArrange* open(const Operator& o = {}, const QString& folder = {});
    // Page 1 filled so that its checks pass for a tag the body register knows.
    void fillPageOne(const QString& tag = QStringLiteral("1234"));
    QStringList items(QComboBox* c);
    std::vector<AuditRow> auditsSince(size_t n) { auto all = audits(); return {all.begin() + qsizetype(n), all.end()}; }
    static bool red(QWidget* w);

    std::unique_ptr<MainWindow> win;
    ViewArrange* v = nullptr;
};

}  // namespace testing_hvx
