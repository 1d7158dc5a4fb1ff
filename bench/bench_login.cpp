// Time from "Enter" to the welcome panel against a local server.
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "BenchSupport.h"
#include "app/Subsystems.h"
#include "core/Demo.h"
#include "core/LoginPanel.h"
#include "shell/MainWindow.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/sysinfo/SysInfo.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString name = QStringLiteral("hvxbench_login");
    auto c = bench::database(name, true);
    demo::seedDemo(*c);
    c->exec(QStringLiteral("update users set Expire = '2099/01/01'"));
    const QString folder = bench::folder(name);
    sysinfo::setAdapterAddress(QStringLiteral("AA-BB-CC-DD-EE-01"));

    std::unique_ptr<MainWindow> w;
    auto setup = [&] {
        c->exec(QStringLiteral("update users set LoggedOn = 'N'"));
        w = app::makeMainWindow(folder);
        w->get<LoginPanel>()->DataHost->setEditText(bench::server().host);
        w->get<LoginPanel>()->DataName->setEditText(name);
        w->get<LoginPanel>()->UsersName1->setText(QStringLiteral("ADMIN"));
        w->get<LoginPanel>()->Password->setText(QStringLiteral("admin1"));
    };
    auto figures = bench::measure(40, setup, [&] {
        w->get<LoginPanel>()->GoInClick();
        if (!w->session.loggedIn) std::abort();
    });
    bench::print("login: Enter to welcome panel", figures);
    w.reset();
    c->exec(QStringLiteral("drop database `") + name + QLatin1Char('`'));
    return 0;
}
