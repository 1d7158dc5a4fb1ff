#pragma once
// A branch operator at Borelo with a member open, amendments signed on the
// scripted pad, slips going to a recording printer, and head office's three
// voters.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDateEdit>

#include "../payments/PaymentsFixture.h"
#include "platform/pad/ScriptedPad.h"
#include "shared/Session.h"
#include "signup/AmendPanel.h"
#include "signup/AmendStore.h"

namespace testing_hvx {

class AmendTest : public PaymentsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A member paid until 31 July 2024 (today is 15 June 2024).
    static Member paidUp(const QString& lidno = QStringLiteral("00001234"));
    // Logged in at Borelo with the member open.
    void atBranch(const Member& x);
    void atBranch() { atBranch(paidUp()); }
    // Opens the amendment panel, picks the type and the amendment, confirms the
    // contact details, fills the form and presses its Save; the member signs.
    // Returns the request filed (0 when none).
    qlonglong capture(const QString& type, const QString& choice, const std::function<void()>& fill, QPushButton* AmendPanel::*save);
    void signOnThePad();
    qlonglong lastRequest();
    // Head office's voters: different operators.
    Session voter(int n) const;
    amend::VoteResult voteThrough(qlonglong id);
    db::Row row(const QString& sql, const db::Params& p = {});
    std::vector<db::Row> rows(const QString& sql, const db::Params& p = {});

    AmendPanel* a = nullptr;
    pad::ScriptedPad pad;
    std::unique_ptr<QTemporaryDir> reports;
    QByteArray oldReports;
};

// The text of a one-page PDF.
QString pdfText(const QByteArray& bytes);

}  // namespace testing_hvx
