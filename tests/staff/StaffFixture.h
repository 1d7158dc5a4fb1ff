#pragma once
// An operator logged in for the staff registers, with a reports folder of
// the test's own.
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"

namespace testing_hvx {

class StaffTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Logs an operator in (every right unless told; position n "0" for each n in `refused`).
    MainWindow& logIn(const QString& branch = QStringLiteral("Head Office"), const QString& name = QStringLiteral("John Smith"),
                      std::initializer_list<int> refused = {}, const QString& folder = {});
    // Another active user (rights beginning with "1").
    void givenUser(const QString& name, const QString& branch, bool active = true);
    qlonglong count(const QString& sql, const db::Params& p = {});
    QString one(const QString& sql, const db::Params& p = {});
    static void pick(QComboBox* c, const QString& text);
    // The rows of a grid below its heading, as shown.
    static std::vector<QStringList> rows(const ui::StringGrid& g);
    QString reports() const { return reports_->path(); }
    // A small PDF file in the test's folder.
    QString pdfFile(const QString& name, const QByteArray& body = "hello");

    std::unique_ptr<MainWindow> win;

private:
    std::unique_ptr<QTemporaryDir> reports_;
    QByteArray oldReports_;
    int operators_ = 0;
};

}  // namespace testing_hvx
