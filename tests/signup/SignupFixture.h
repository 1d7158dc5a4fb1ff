#pragma once
// An operator at a branch (or at head office) with the sign-up's plans,
// relations and premiums on file, slips going to a recording "Receipt"
// printer, the scripted pad, and the reports folder and scans share of a
// temporary folder.
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "../payments/PaymentsFixture.h"
#include "platform/pad/ScriptedPad.h"
#include "signup/BranchNewPanel.h"

namespace testing_hvx {

// A valid ID number from its first twelve digits.
QString idNr(const QString& first12);
// The text of every page of a PDF document, in page order; with
// HVX_SCREENSHOTS set, each page is kept there as <name>-<page>.png too.
QStringList pdfPages(const QByteArray& bytes, const QString& name = {});

class SignupTest : public PaymentsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Logs an operator of the branch in; the capture panel is `p`.
    void operatorAt(const QString& branch, const QString& code = QStringLiteral("JSMITH1"),
                    const QString& name = QStringLiteral("John Smith"));
    void openCapture();
    // Answers and ticks both compliance pages so that they pass.
    void passCompliance();
    // The applicant Sipho Dlamini, born 1 January 1980, on a plan.
    void fillApplicant(const QString& plan = QStringLiteral("Economy"), const QString& pay = QStringLiteral("Cash"));
    // Dependant row (from 0): surname, names, ID number, relation position, gender.
    void fillDependant(int row, const QString& sur, const QString& names, const QString& id, int relation, const QString& gender);
    void choose(QComboBox* box, const QString& text);
    // A signature on the pad, then OK.
    void signOnThePad();
    std::vector<db::Row> applications();

    BranchNewPanel* p = nullptr;
    pad::ScriptedPad pad;
    std::unique_ptr<QTemporaryDir> reports;
    QByteArray oldReports;
    QString share;
    const QString applicantId = idNr(QStringLiteral("800101500908"));
};

}  // namespace testing_hvx
