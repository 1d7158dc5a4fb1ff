// Opening a member by number and searching by surname against the generated
// database (kept between runs; the first run generates it).
#include <QtCore/QRandomGenerator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "BenchSupport.h"
#include "Generator.h"
#include "core/LoginPanel.h"
#include "shell/MainWindow.h"
#include "shell/WelcomePanel.h"
#include "members/MembersPanel.h"
#include "platform/sysinfo/SysInfo.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString name = QStringLiteral("hvxbench_members");
    auto c = bench::database(name, false);
    const bench::Scale scale;
    bench::generateMembers(*c, scale);
    c->exec(QStringLiteral("update users set Expire = '2099/01/01', LoggedOn = 'N'"));
    const QString folder = bench::folder(name);
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));

    auto window = bench::loggedIn(folder, name);
    if (!window) return 1;
    MainWindow& w = *window;
    w.welcome->BitBtn1->click();
    MembersPanel& m = *w.get<MembersPanel>();
    QRandomGenerator rnd(4711);

    QString number;
    auto open = bench::measure(
        400,
        [&] {
            m.EditFind->setText(QStringLiteral("0"));
            number = bench::memberNumber(1 + int(rnd.bounded(scale.members)));
        },
        [&] {
            m.EditFind->setText(number);
            if (m.CurrentMem->text() != number) std::abort();
        });
    bench::print("member: open by number", open);

    QStringList surnames;
    for (int i = 0; i < 200; ++i) surnames << bench::surnameOf(*c, 1 + int(rnd.bounded(scale.members)));
    int next = 0;
    auto search = bench::measure(
        200,
        [&] {
            m.SearchMemClick();
            m.SearchSur->setText(surnames[next++ % surnames.size()]);
        },
        [&] { m.SearchNowClick(); });
    bench::print("member: search by surname", search);
    c->exec(QStringLiteral("update users set LoggedOn = 'N'"));
    return 0;
}
