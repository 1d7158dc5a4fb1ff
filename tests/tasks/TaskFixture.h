#pragma once
// Tasks written as the task records write them, an operator with roles at a
// branch, and the task manager's grid read back as shown.
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <utility>
#include <vector>

#include "platform/db/Db.h"
#include "platform/ui/Ui.h"
#include "support/Fixture.h"
#include "tasks/TaskList.h"

class TaskManPanel;

namespace testing_hvx {

inline const QDateTime kNow(QDate(2024, 6, 12), QTime(10, 0, 0));
inline const QString kUser = QStringLiteral("John Smith");

class TaskTest : public AppTest {
public:
    using Cols = std::vector<std::pair<const char*, QVariant>>;

protected:
    void SetUp() override;
    void TearDown() override;

    // A task row; returns its tranid.
    int task(const Cols& cols);
    // An open one-off task for the operator in slot 1, with the given columns on top.
    int ownOnce(const Cols& extra = {});
    int ownRecurring(const Cols& extra = {});

    tasks::ListQuery query(tasks::Builder b, const QString& role1 = {}, const QString& role2 = {},
                           const QString& branch = QStringLiteral("Borelo"));
    // The tranids a list shows, in order.
    std::vector<int> listed(const tasks::ListQuery& q);

    MainWindow& logIn(const QString& role1 = {}, const QString& role2 = {}, const QString& branch = QStringLiteral("Borelo"),
                      const QString& rights = QString(145, QLatin1Char('1')));
    TaskManPanel& panel();
    // The grid's data rows as shown (column 0 to 7).
    std::vector<QStringList> gridRows();
    std::vector<int> gridIds();

    std::unique_ptr<MainWindow> win;
};

}  // namespace testing_hvx
